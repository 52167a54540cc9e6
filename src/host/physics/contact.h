// Contact: what a collision-begin event tells each party about the other.
#pragma once

#include "host/core/math.h"
#include "host/core/ref.h"

namespace host {

class Collider;
class Rigidbody;
class Entity;

/// One side's view of a solid contact that has just begun.
struct Contact {
    /// The other collider.
    Ref<Collider> collider;
    /// The other collider's attached body; absent for a static collider.
    Ref<Rigidbody> rigidbody;
    /// The entity of the other's body, or of its collider when it has no body.
    Ref<Entity> otherParty;
    /// This side's own collider that is touching.
    Ref<Collider> thisCollider;
    /// A world-space point of the contact, metres.
    Vec3 point{0};
    /// Unit world-space normal pointing from the other party towards this one.
    Vec3 normal{0, 1, 0};
};

}  // namespace host
