/*
 * Keeps a tree of objects whose world pose and active state are worked out on demand by walking up
 * the parents; only local values are stored. Setters write the local value and then send a
 * notification down the subtree to components and children. Transform notifications skip subtrees
 * where a cached answer says no component listens, and that cache is cleared upward whenever it
 * may go stale. Attaching, deactivating and destroying are also reported to the engine.
 */
#include "platform/core/scene_object.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace hh {

SceneObject::SceneObject(Engine& engine, std::string name, long long serial)
    : engine_(&engine), name_(std::move(name)), serial_(serial) {}

// Popped one at a time because a vector's own destructor does not promise an order.
SceneObject::~SceneObject() {
    while (!components_.empty()) components_.pop_back();
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Read before the flag changes. Under an inactive parent both readings are false, so nothing
    // is notified.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    NotifyActiveChanged(wasActive);
}

void SceneObject::NotifyActiveChanged(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (!now) engine_->OnObjectDeactivated(*this);
    else engine_->OnStartMayBeDue();
    // Loops by index and rereads the size, because a callback may add components and reallocate
    // the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        engine_->Guard(c, "active change", [&] { c->OnActiveChanged(now); });
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        SceneObject* ch = children_[i];
        // A child whose own flag is off was inactive before and stays inactive.
        if (ch->activeSelf_) ch->NotifyActiveChanged(wasActive);
    }
}

void SceneObject::SetLocalPosition(Vec2 p) {
    localPosition_ = p;
    NotifyTransformChanged();
}

void SceneObject::SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    NotifyTransformChanged();
}

void SceneObject::SetLocalScale(Vec2 s) {
    localScale_ = s;
    NotifyTransformChanged();
}

Vec2 SceneObject::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

float SceneObject::rotation() const { return parent_ ? parent_->rotation() + localRotation_ : localRotation_; }

// Multiplies the scales axis by axis and ignores rotation between the levels, so a rotated child
// of an unevenly scaled parent gets no shear.
Vec2 SceneObject::lossyScale() const {
    if (!parent_) return localScale_;
    const Vec2 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y};
}

void SceneObject::SetPosition(Vec2 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

void SceneObject::SetRotation(float worldDegrees) {
    SetLocalRotation(parent_ ? worldDegrees - parent_->rotation() : worldDegrees);
}

// Scales, rotates, then moves. At position (10, 0), rotation 90 and scale (2, 1), local (1, 0)
// becomes (2, 0), then (0, 2), then (10, 2).
Vec2 SceneObject::TransformPoint(Vec2 local) const {
    const Vec2 s = lossyScale();
    return position() + Rotate({local.x * s.x, local.y * s.y}, rotation());
}

Vec2 SceneObject::InverseTransformPoint(Vec2 world) const {
    const Vec2 s = lossyScale();
    const Vec2 r = Rotate(world - position(), -rotation());
    // An axis with zero scale has no inverse, so it gives 0 instead of dividing by zero.
    return {s.x != 0.0f ? r.x / s.x : 0.0f, s.y != 0.0f ? r.y / s.y : 0.0f};
}

// Converts against the parent's current pose, so a parent that also moves must be written before
// its children.
void SceneObject::SetWorldPoseFromBody(Vec2 position, float degrees) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(position);
        localRotation_ = degrees - parent_->rotation();
    } else {
        localPosition_ = position;
        localRotation_ = degrees;
    }
}

void SceneObject::NotifyTransformChanged() {
    // Most moves (the camera's, a panel's) reach no listener at all: whole subtrees are skipped.
    if (!HearsTransform()) return;
    bool stoppedListening = false;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->hearsTransform_) continue;
        c->OnTransformChanged();
        // A component may stop listening inside its own callback; the cached answer is then
        // dropped after the children have been visited.
        if (!c->hearsTransform_) stoppedListening = true;
    }
    for (SceneObject* ch : children_) ch->NotifyTransformChanged();
    if (stoppedListening) ForgetTransformListeners();
}

bool SceneObject::HearsTransform() {
    if (hearsKnown_) return hears_;
    bool any = false;
    for (const auto& c : components_) any = any || c->hearsTransform_;
    // The call stands left of the || so that it runs for each child, even once a listener has been
    // found.
    for (SceneObject* ch : children_) any = ch->HearsTransform() || any;
    hears_ = any;
    hearsKnown_ = true;
    return any;
}

void SceneObject::ForgetTransformListeners() {
    // A stale "yes" only costs a visit; a stale "no" would lose a move, so every change that can
    // add a listener below an object (a component added, a child attached) comes through here.
    for (SceneObject* o = this; o != nullptr; o = o->parent_) o->hearsKnown_ = false;
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* ch : children_)
        if (ch->name_ == name) return ch;
    return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose and active state are taken while the old parent is still linked; afterwards
    // they would be computed through the new one.
    const bool wasActive = activeInHierarchy();
    const Vec2 worldPos = position();
    const float worldRot = rotation();
    const Vec2 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    // Must run before parent_ changes, while the old chain can still be reached. The moved
    // subtree's own cached answer stays valid.
    if (parent_) parent_->ForgetTransformListeners();
    parent_ = parent;
    if (parent_) {
        // As for components: one allocation for a parent's first few children.
        if (parent_->children_.capacity() == 0) parent_->children_.reserve(4);
        parent_->children_.push_back(this);
    }
    if (parent_) parent_->ForgetTransformListeners();
    if (keepWorld) {
        if (parent_) {
            const Vec2 ps = parent_->lossyScale();
            // Divides out the parent's scale: a world scale of 6 under a parent scale of 2 becomes
            // 3 locally. Under a zero parent scale the local scale becomes 0 and the old size is
            // lost.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0};
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = worldRot - parent_->rotation();
        } else {
            localScale_ = worldScale;
            localPosition_ = worldPos;
            localRotation_ = worldRot;
        }
    }
    // Sent even with keepWorld, and before the active change, so components hear of the latter
    // with the new pose in place.
    NotifyTransformChanged();
    NotifyActiveChanged(wasActive);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // The reference stays good after the move below, since only the owning pointer changes hands.
    Component& c = *component;
    c.owner_ = this;
    c.index_ = static_cast<int>(components_.size());
    c.created_ = false;
    c.started_ = false;
    // Most objects carry one to four components: room for four at the first saves the
    // vector's growing twice more (a scene load attaches hundreds).
    if (components_.capacity() == 0) components_.reserve(4);
    components_.push_back(std::move(component));
    ForgetTransformListeners();
    // Comes last, so the engine sees the component already owned, indexed and in the list.
    engine_->OnComponentAttached(c);
}

void SceneObject::Destroy() { engine_->RequestDestroy(*this); }

void SceneObject::MarkPersistent() {
    SceneObject* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    // The flag lands on the topmost ancestor, so a child that calls this does not get its own flag
    // set.
    root->persistent_ = true;
}

}  // namespace hh
