// ReplacedDummyStickman: goes limp and throws itself off on its first frame.
#include "stickmen/replaced_dummy_stickman.h"

namespace game {

void ReplacedDummyStickman::declare(host::Fields<ReplacedDummyStickman>& f) { HOST_FIELD(f, ForceAmount); }

// Direction is set by the cell right after the spawn, so it is read here and not at creation.
void ReplacedDummyStickman::onFirstFrame() {
    SetRagdollColliders();
    RagdollTurnOn(true);
    ApplyInitialForce(host::normalize(Direction), ForceAmount);
}

void ReplacedDummyStickman::SetRagdollColliders() { gatherRagdollColliders(entity(), RagdollColliders); }

void ReplacedDummyStickman::RagdollTurnOn(bool TurnOn) { switchRagdoll(RagdollColliders, TurnOn); }

void ReplacedDummyStickman::ApplyInitialForce(host::Vec3 dir, float forceAmount) {
    pushRagdoll(RagdollColliders, dir * forceAmount);
}

}  // namespace game
