// The ragdoll collider set shared by the ragdoll stickmen: the bone colliders under a stickman, gathered once,
// and the switch that makes the bones limp (simulated, solid) or animated (kinematic triggers).
#pragma once

#include <vector>

#include "host/core/entity.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace host {
class Collider;
}

namespace game {

/// A stickman's bone colliders, in hierarchy order.
using RagdollColliderList = std::vector<host::Ref<host::Collider>>;

/// Appends every collider on owner's active descendants, depth first, parent before children; colliders on
/// owner itself are left out (they belong to the living body, not to a bone).
void gatherRagdollColliders(const host::Entity& owner, RagdollColliderList& out);

/// Limp (true): each collider solid, its body simulated. Animated (false): triggers on kinematic bodies.
/// Each collider's body is also stopped; a body with several colliders is reached once per collider.
void switchRagdoll(const RagdollColliderList& colliders, bool turnOn);

/// Sets the velocity of every collider's body, world units per second.
void setRagdollVelocity(const RagdollColliderList& colliders, host::Vec3 velocity);

/// Applies impulse at the centre of mass of every collider's body, once per collider.
void pushRagdoll(const RagdollColliderList& colliders, host::Vec3 impulse);

}  // namespace game
