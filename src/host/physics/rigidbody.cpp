// Rigidbody: authored values, velocities and forces; the Bullet body lives in the world's BodyState.
#include "host/physics/rigidbody.h"

#include <sstream>

#include "host/core/log.h"
#include "host/physics/physics_internal.h"

namespace host {

using physics::detail::toBt;
using physics::detail::toGlm;

void Rigidbody::declare(Fields<Rigidbody>& f) {
    HOST_FIELD(f, mass_, massRange);
    HOST_FIELD(f, drag_, dragRange);
    HOST_FIELD(f, angularDrag_, dragRange);
    HOST_FIELD(f, useGravity_);
    HOST_FIELD(f, isKinematic_);
    f.flags(std::string(authoredName("constraints_")), &Rigidbody::constraints_,
            {{"positionX", Constraints::FreezePositionX},
             {"positionY", Constraints::FreezePositionY},
             {"positionZ", Constraints::FreezePositionZ},
             {"rotationX", Constraints::FreezeRotationX},
             {"rotationY", Constraints::FreezeRotationY},
             {"rotationZ", Constraints::FreezeRotationZ},
             {"position", Constraints::FreezePosition},
             {"rotation", Constraints::FreezeRotation},
             {"all", Constraints::FreezeAll}});
}

namespace {
/// Whether a value set from code keeps to its field's range; logs one line when it does not.
bool keepsTo(const FieldOptions& range, float value, const char* setter, const Rigidbody& body) {
    if (range.admits(value)) return true;
    std::ostringstream line;
    line << "Rigidbody." << setter << "(" << value << ") on '" << body.entity().name()
         << "': out of range, the old value is kept";
    logError(line.str());
    return false;
}
}  // namespace

// The world lists the body from onCreate. A kinematic body's state waits until it goes dynamic or a collider
// attaches to it (PhysicsWorld::Impl::stateOf); a dynamic body's is made now.
void Rigidbody::onCreate() {
    if (listWorld_.value) return;
    PhysicsWorld::Impl& world = PhysicsWorld::of(scene()).impl();
    world.addBody(*this);
    if (!isKinematic_) state_.reset(new physics::detail::BodyState(world, *this));
}

Rigidbody::~Rigidbody() {
    state_.reset(nullptr);
    if (listWorld_.value) listWorld_.value->removeBody(*this);
}

// While a switch to dynamic waits for the next step, velocities live in velocity_ / angularVelocity_ (so they
// read back as set) and are handed to the body when the switch takes effect.
// A kinematic body that has not joined the world has no Bullet body yet: its velocities live there too.
namespace {
btRigidBody* bulletOf(const physics::detail::StateHandle<physics::detail::BodyState>& state) {
    return state ? state->body.get() : nullptr;
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    const btRigidBody* b = bulletOf(state_);
    return b && !switchToDynamicPending() ? toGlm(b->getLinearVelocity()) : velocity_.value;
}

bool Rigidbody::switchToDynamicPending() const {
    return state_ && !isKinematic_ && (!state_->body || state_->body->getInvMass() == 0);
}

void Rigidbody::setVelocity(Vec3 v) {
    velocity_.value = v;
    if (btRigidBody* b = bulletOf(state_); b && !switchToDynamicPending())
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());
}

Vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* b = bulletOf(state_);
    return b && !switchToDynamicPending() ? toGlm(b->getAngularVelocity()) : angularVelocity_.value;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_.value = w;
    if (btRigidBody* b = bulletOf(state_); b && !switchToDynamicPending())
        b->setAngularVelocity(toBt(w) * b->getAngularFactor());
}

void Rigidbody::setKinematic(bool kinematic) {
    if (bulletOf(state_) && isKinematic_ && !kinematic) {
        // Going limp: start from the body's current motion until the switch takes effect.
        velocity_.value = toGlm(state_->body->getLinearVelocity());
        angularVelocity_.value = toGlm(state_->body->getAngularVelocity());
    }
    if (listWorld_.value && kinematic != isKinematic_) {
        listWorld_.value->stateOf(*this);  // a switch to dynamic needs the state, made while still kinematic
        listWorld_.value->sweepNeeded = true;
    }
    isKinematic_ = kinematic;
}

// Needs an existing body, as state_ is not checked. The factors are applied here because
// velocities set during the wait were stored without them.
void Rigidbody::takePendingMotion() {
    state_->body->setLinearVelocity(toBt(velocity_.value) * state_->body->getLinearFactor());
    state_->body->setAngularVelocity(toBt(angularVelocity_.value) * state_->body->getAngularFactor());
}
void Rigidbody::setUseGravity(bool use) { useGravity_ = use; }
// Stores the value only; the Bullet body is not touched here. The same holds for gravity and both
// drags.
void Rigidbody::setMass(float kg) {
    if (keepsTo(massRange, kg, "setMass", *this)) mass_ = kg;
}
void Rigidbody::setDrag(float drag) {
    if (keepsTo(dragRange, drag, "setDrag", *this)) drag_ = drag;
}
void Rigidbody::setAngularDrag(float drag) {
    if (keepsTo(dragRange, drag, "setAngularDrag", *this)) angularDrag_ = drag;
}

Constraints Rigidbody::constraints() const { return constraints_; }
void Rigidbody::setConstraints(Constraints c) { constraints_ = c; }

Vec3 Rigidbody::worldCenterOfMass() const {
    if (const btRigidBody* b = bulletOf(state_)) return toGlm(b->getCenterOfMassPosition());
    return entity().position();
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (isKinematic_) return;  // only its transform moves it
    if (!state_ || switchToDynamicPending()) {
        if (mode == ForceMode::Impulse) velocity_.value += force / mass_;
        if (mode == ForceMode::VelocityChange) velocity_.value += force;
    }
    if (!state_) return;
    auto& p = state_->pushesToApply();
    btRigidBody* b = bulletOf(state_);  // none only while the switch to dynamic waits
    switch (mode) {
        case ForceMode::Force:
            p.force += force, p.any = true;
            break;
        case ForceMode::Acceleration:
            p.acceleration += force, p.any = true;
            break;
        case ForceMode::Impulse:
            if (!switchToDynamicPending()) b->applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            if (!switchToDynamicPending())
                b->setLinearVelocity(b->getLinearVelocity() + toBt(force) * b->getLinearFactor());
            break;
    }
}

void Rigidbody::addTorque(Vec3 torque, ForceMode mode) {
    if (isKinematic_ || !state_) return;
    auto& p = state_->pushesToApply();
    btRigidBody* b = bulletOf(state_);  // none only while the switch to dynamic waits
    bool pending = switchToDynamicPending();
    switch (mode) {
        case ForceMode::Force:
            p.torque += torque, p.any = true;
            break;
        case ForceMode::Acceleration:
            p.angularAcceleration += torque, p.any = true;
            break;
        case ForceMode::Impulse:
            if (pending)  // the inertia is known once the body is dynamic
                p.torqueImpulse += torque, p.any = true;
            else
                b->applyTorqueImpulse(toBt(torque));
            break;
        case ForceMode::VelocityChange:
            if (pending)
                angularVelocity_.value += torque;
            else
                b->setAngularVelocity(b->getAngularVelocity() + toBt(torque) * b->getAngularFactor());
            break;
    }
}

// Strength falls linearly from the centre to zero at the radius: force 100, radius 10 and distance
// 4 give 60. A radius of zero or less means full strength at any distance. Distance is measured
// from the real centre; upwards affects direction only. For a body 3 along x from the centre,
// upwards 4 gives the direction (0.6, 0.8, 0).
void Rigidbody::addExplosionForce(float force, Vec3 centre, float radius, float upwards, ForceMode mode) {
    Vec3 com = worldCenterOfMass();
    Vec3 offset = com - centre;
    float dist = glm::length(offset);
    if (radius > 0 && dist >= radius) return;
    float strength = radius > 0 ? force * (1.0f - dist / radius) : force;
    // The upward modifier only bends the direction: it pushes as if from below the centre.
    Vec3 dir = normalize(com - (centre - Vec3(0, upwards, 0)));
    if (dir == Vec3(0)) dir = axis::up;
    addForce(dir * strength, mode);
}

}  // namespace host
