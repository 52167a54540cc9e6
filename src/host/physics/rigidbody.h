// Rigidbody: a simulated or kinematic body. Its solid colliders (on its entity and descendants, down to the next
// Rigidbody) form its shape; a dynamic body moves its entity after every physics step.
#pragma once

#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/physics/physics_world.h"
#include "host/physics/state_handle.h"

namespace host {

/// How addForce / addTorque treat their vector.
enum class ForceMode {
    Force,           ///< Newtons, applied over the next physics step.
    Acceleration,    ///< Metres per second squared over the next step, ignoring mass.
    Impulse,         ///< Newton-seconds, applied at once: velocity changes by J / mass.
    VelocityChange,  ///< Metres per second, applied at once, ignoring mass.
};

/// Frozen axes, combinable: `Constraints::FreezeRotation | Constraints::FreezePositionY`.
enum class Constraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 7u,
    FreezeRotation = 7u << 3,
    FreezeAll = 63u,
};
constexpr Constraints operator|(Constraints a, Constraints b) {
    return static_cast<Constraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool hasAny(Constraints set, Constraints flags) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flags)) != 0;
}

class Rigidbody final : public Component {
public:
    static void declare(Fields<Rigidbody>& f);
    /// The ranges content and setters keep to.
    static inline const FieldOptions massRange = above(0);
    static inline const FieldOptions dragRange = atLeast(0);

    ~Rigidbody() override;
    void onCreate() override;

    // Velocity, world axes. On a kinematic body the transform rules and these are ignored by the simulation.
    /// Linear velocity of the centre of mass, metres per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    /// Angular velocity, radians per second, world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    /// A kinematic body follows its entity's transform and pushes dynamic bodies; the change takes effect
    /// from the next physics step.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    /// Kilograms. A value out of massRange is refused with one log line, keeping the old one.
    float mass() const { return mass_; }
    void setMass(float kg);
    /// Linear drag per second (0: none); out of dragRange: refused as for mass.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    /// The frozen axes: every authored name combined.
    Constraints constraints() const;
    void setConstraints(Constraints c);

    /// World position of the centre of mass (the entity's position until the body has solid colliders).
    Vec3 worldCenterOfMass() const;

    /// A force or impulse at the centre of mass, world axes.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// A torque or angular impulse in world axes (the inverse inertia applies: an impulse changes the angular
    /// velocity at once).
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from centre with `force` that falls linearly to zero at `radius` (radius 0: no
    /// falloff). `upwards` lowers the centre by that many metres for the direction only, lifting the body.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwards = 0,
                           ForceMode mode = ForceMode::Force);

    /// Internal: the world's state for this body; null before it joins a scene, and while it is kinematic with
    /// nothing that needs it (a living stickman's bones), until it goes dynamic or a collider attaches to it.
    physics::detail::BodyState* state() const { return state_.get(); }

private:
    friend struct physics::detail::BodyState;
    friend struct PhysicsWorld::Impl;
    /// Game code made the body dynamic this frame; the world applies it at the next step.
    bool switchToDynamicPending() const;
    /// Hands the velocities kept while the switch was pending to the now dynamic body.
    void takePendingMotion();
    // In this order the members leave no gaps (the flags fill the base's tail): a crowd has thousands of bodies.
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    /// The world whose list holds this body from onCreate on (null before), and its place there.
    Transient<std::uint32_t> listIndex_;
    Constraints constraints_ = Constraints::None;  // every authored name combined
    // Velocities set before the body joined a world or while a switch to dynamic waits, handed over then.
    Transient<Vec3> velocity_;
    Transient<Vec3> angularVelocity_;
    Transient<PhysicsWorld::Impl*> listWorld_;
    physics::detail::StateHandle<physics::detail::BodyState> state_;
};

}  // namespace host
