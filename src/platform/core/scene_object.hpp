// A scene object: a node of the scene with a 2D transform, a name, a tag, an active flag,
// children and components. Objects are created and owned by the Engine; game code holds plain
// pointers or references, valid until the object is destroyed at the end of a frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace hh {

class Engine;

class SceneObject {
public:
    SceneObject(Engine& engine, std::string name, long long serial);
    ~SceneObject();  // components go in reverse order of addition
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Engine& engine() const { return *engine_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    // Creation serial: a stable, increasing number used for deterministic ordering.
    long long serial() const { return serial_; }

    // Active flag. An object is active in the hierarchy when it and every parent are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Transform. Rotation in degrees counter-clockwise; scale per axis.
    Vec2 localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    Vec2 localScale() const { return localScale_; }
    void SetLocalPosition(Vec2 p);
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec2 s);

    Vec2 position() const;  // world
    float rotation() const; // world, degrees
    Vec2 lossyScale() const;
    void SetPosition(Vec2 world);
    void SetRotation(float worldDegrees);
    // Moves by `delta` in world space.
    void Translate(Vec2 delta) { SetPosition(position() + delta); }

    Vec2 up() const { return Rotate({0.0f, 1.0f}, rotation()); }
    Vec2 right() const { return Rotate({1.0f, 0.0f}, rotation()); }
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;

    // Depth for effect pieces that live in 3D; not used for 2D drawing order.
    float depth() const { return depth_; }
    void SetDepth(float z) { depth_ = z; }

    // Hierarchy.
    SceneObject* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject& child(int index) const { return *children_.at(static_cast<size_t>(index)); }
    // Finds a direct child by name.
    SceneObject* FindChild(std::string_view name) const;
    // Re-parents (nullptr for the root). Keeps the world pose when `keepWorld`.
    void SetParent(SceneObject* parent, bool keepWorld = true);

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Self first, then children depth first.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* ch : children_)
            if (T* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    // Self first, then parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (SceneObject* ch : children_) ch->GetComponentsInChildren(out);
    }
    int componentCount() const { return static_cast<int>(components_.size()); }
    Component& component(int index) const { return *components_.at(static_cast<size_t>(index)); }
    // Adds a component made elsewhere (a copy from a template, for instance).
    void Attach(std::unique_ptr<Component> component);

    // Destroys this object and its children at the end of the frame.
    void Destroy();
    bool destroyed() const { return destroyed_; }

    // Persistent objects survive scene loads (only root objects; children follow their root).
    bool persistent() const { return persistent_; }
    void MarkPersistent();

private:
    friend class Engine;
    friend class PhysicsWorld;  // writes body poses back without telling the bodies

    void NotifyActiveChanged(bool wasActive);
    void NotifyTransformChanged();
    // Whether a component on this object or below may listen to moves (false only when none
    // does). Worked out when needed; forgotten, up to the root, when the answer may change.
    bool HearsTransform();
    void ForgetTransformListeners();
    // Physics write-back: sets the world pose without telling bodies (they are the source).
    void SetWorldPoseFromBody(Vec2 position, float degrees);

    Engine* engine_;
    std::string name_;
    std::string tag_;
    long long serial_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool persistent_ = false;
    Vec2 localPosition_;
    float localRotation_ = 0.0f;
    Vec2 localScale_{1.0f, 1.0f};
    float depth_ = 0.0f;
    SceneObject* parent_ = nullptr;
    bool hearsKnown_ = false;
    bool hears_ = true;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace hh
