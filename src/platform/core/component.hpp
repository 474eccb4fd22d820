// A component: a piece of behaviour or data attached to a scene object (the component pattern).
// The engine tells it when to act:
//   OnCreate  - creation step: at scene load after every object of the scene is built (so
//               editor-set fields are in place), or at once for components made at run time;
//   OnStart   - start step: before the component's first frame tick;
//   OnTick    - frame tick (the update method), with the frame time in seconds, while the
//               component is enabled and its object active in the hierarchy;
//   OnTriggerContact / OnCollisionContact - begin-contacts, delivered after the physics step;
//   OnDestroy - before the component goes away.
// Engine-side hooks (OnAttach, OnActiveChanged, OnTransformChanged) let platform components
// such as bodies and colliders keep their Box2D state in step with the object.
#pragma once

#include <memory>
#include <string>

#include "platform/core/routine.hpp"

namespace hh {

class Engine;
class SceneObject;
struct Contact;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;

    // Copies keep field values but belong to no object until attached.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

    // A copy of this component with the same field values (used by object templates).
    virtual std::unique_ptr<Component> Clone() const = 0;

    // Name used in log lines about this component (the class name).
    virtual std::string TypeName() const;

    virtual void OnCreate() {}
    virtual void OnStart() {}
    // The base tick does nothing; it also notes that this class has no tick of its own, so
    // the engine leaves the component out of later tick passes (skipping a no-op changes nothing).
    // An override therefore never calls it (nor the base OnTransformChanged below).
    virtual void OnTick(float /*dt*/) { ticks_ = false; }
    virtual void OnTriggerContact(const Contact& /*contact*/) {}
    virtual void OnCollisionContact(const Contact& /*contact*/) {}
    virtual void OnDestroy() {}

    // Engine-side hooks.
    virtual void OnAttach() {}                                  // added to a live object
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}  // object (or a parent) toggled
    // Game code moved the object. The base notes that the class does not listen, so later
    // moves skip it.
    virtual void OnTransformChanged() { hearsTransform_ = false; }

    // Per-component on/off for frame ticks.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);

    SceneObject& object() const { return *owner_; }
    Engine& engine() const;

    // Starts a waiting routine owned by this component. It runs at once up to its first wait.
    void StartRoutine(Routine routine);
    // Stops every routine this component started.
    void StopAllRoutines();

    bool created() const { return created_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class SceneObject;

    SceneObject* owner_ = nullptr;
    int index_ = 0;       // place among its object's components (they are never removed one by one)
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool ticks_ = true;   // false once the base OnTick ran: the class does not tick
    bool hearsTransform_ = true;  // false once the base OnTransformChanged ran
};

// Base for concrete components: supplies Clone() through the copy constructor.
//   class Spinner : public ComponentOf<Spinner> { ... };
template <class T, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace hh
