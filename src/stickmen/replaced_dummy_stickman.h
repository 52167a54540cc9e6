// ReplacedDummyStickman: the ragdoll a cell spawns for the occupant a shot knocks off; on its first frame it goes
// limp and every bone is pushed along Direction.
#pragma once

#include "board/board_listeners.h"
#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "stickmen/ragdoll_colliders.h"

namespace game {

class ReplacedDummyStickman : public KnockedOffDummy {
public:
    /// Strength of the knock-off impulse, newton-seconds per bone collider.
    float ForceAmount = 0;
    /// Knock-off direction, any length; set by the cell right after the spawn, read on the first frame.
    host::Vec3 Direction{0, 0, 0};

    /// Each collider's body of the set receives the impulse dir * forceAmount at its centre of mass.
    void ApplyInitialForce(host::Vec3 dir, float forceAmount);
    /// Sets Direction; the cell that spawned it calls this right after the spawn.
    void throwAlong(host::Vec3 direction) override { Direction = direction; }

    /// Gathers the bones, goes limp and pushes them along the normalised Direction.
    void onFirstFrame() override;

    /// The ragdoll collider set, for inspection.
    const RagdollColliderList& ragdollColliders() const { return RagdollColliders; }

    /// Authored fields.
    static void declare(host::Fields<ReplacedDummyStickman>& f);

private:
    void SetRagdollColliders();
    void RagdollTurnOn(bool TurnOn);

    RagdollColliderList RagdollColliders;
};

}  // namespace game
