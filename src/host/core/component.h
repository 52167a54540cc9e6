// Component: the base of every game and host component, with the seven hooks the frame loop calls.
// Hooks are empty by default; a component overrides the ones it needs.
#pragma once

#include <cstdint>
#include <string>
#include <typeindex>

#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/task.h"
#include "host/core/time.h"

namespace host {

class Entity;
class Scene;
class World;
class Random;
struct InputState;
class Collider;  // host/physics
struct Contact;  // host/physics

class Component {
public:
    Component();
    /// Copies authored state only: the copy belongs to no entity until it is added to one.
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();
    HOST_POOLED_ALLOCATION

    // The hooks, in the order a component first meets them.
    /// Once, when the entity comes into being (for a spawn, inside the spawn call).
    virtual void onCreate() {}
    /// Once, before the first frame tick; fields set right after a spawn are visible here.
    virtual void onFirstFrame() {}
    /// Every frame. The empty default notes that the class has none, and the scene stops calling it.
    virtual void onFrame() { noFrameHook_ = true; }
    /// Once per fixed physics step, before the step. The empty default is dropped like onFrame's.
    virtual void onPhysicsTick() { noPhysicsTickHook_ = true; }
    virtual void onOverlapBegin(Collider& /*other*/) {}
    virtual void onOverlapStay(Collider& /*other*/) {}
    virtual void onCollisionBegin(const Contact& /*contact*/) {}

    /// This component as a collider (of any shape), or null: the lookup of the collider base class, which game code
    /// makes every physics step, without a dynamic_cast through each component in front of the first collider.
    virtual Collider* asCollider() { return nullptr; }

    /// The entity this component belongs to.
    Entity& entity() const;
    Ref<Entity> entityRef() const;
    Scene& scene() const;
    World& world() const;
    /// Unique, increasing in creation order; stable sort key for deterministic orders.
    std::uint64_t id() const { return id_; }
    /// True once onFirstFrame has run: only then does the component get ticks and events.
    bool started() const { return started_; }
    /// The registered type name ("Wall"), or the C++ name when unregistered.
    std::string typeName() const;
    /// The most derived type, the key of this component's registry entry.
    std::type_index type() const { return typeid(*this); }

    // What game code calls most, reached through the world.
    const Time& time() const;
    float delta() const;
    Random& random() const;
    const InputState& input() const;

    /// Starts a timed task owned by this component: its first step runs inside this call; it ends with the entity.
    void startTask(Task task);

protected:
    /// `co_await wait(s)`: resume after s seconds of game time, in the frame's task step.
    static WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }
    /// `co_await endOfFrame()`: resume at the end of this frame, after rendering.
    static WaitEndOfFrame endOfFrame() { return WaitEndOfFrame{}; }

private:
    friend class Entity;
    friend class Scene;
    friend detail::Anchor* detail::anchorOf(const Component& c);
    friend detail::Anchor* detail::existingAnchorOf(const Component& c);

    Entity* owner_ = nullptr;  // the owning entity outlives its components
    detail::AnchorOwner anchor_;
    std::uint64_t id_;
    bool created_ = false;  // onCreate ran
    bool started_ = false;  // onFirstFrame ran
    bool queuedFirstFrame_ = false;
    bool noFrameHook_ = false;        // its class keeps the empty onFrame
    bool noPhysicsTickHook_ = false;  // and the empty onPhysicsTick
    bool removing_ = false;           // its entity goes in the removal batch under way
};

inline detail::Anchor* detail::anchorOf(const Component& c) {
    return c.anchor_.get(static_cast<void*>(const_cast<Component*>(&c)));
}
inline detail::Anchor* detail::existingAnchorOf(const Component& c) { return c.anchor_.existing(); }

}  // namespace host
