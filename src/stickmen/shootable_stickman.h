// ShootableStickman: the limp ragdoll a turret fires at the wall in the tic-tac-toe variant; flies at a velocity
// forced onto every bone each frame and carries the shooter's material, layer and tag.
#pragma once

#include <memory>
#include <string>

#include "board/board_listeners.h"
#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "stickmen/ragdoll_colliders.h"

namespace host {
class Rigidbody;
class Renderer;
class Material;
}  // namespace host

namespace game {

class ShootableStickman : public CellShot {
public:
    /// The head bone's body; receives the random torque.
    host::Ref<host::Rigidbody> HeadRB;
    /// Lower bound of the torque strength draw.
    float RandomTorqueForceMin = 0;
    /// Upper bound of the torque strength draw.
    float RandomTorqueForceMax = 0;
    /// The body renderer that takes the side material.
    host::Ref<host::Renderer> Renderer;
    /// World velocity forced onto every bone on every frame tick, units per second. Written by the turret.
    host::Vec3 velocity{0, 0, 0};

    /// velocity := dir * forceAmount; dir is not normalised.
    void SetVelocity(host::Vec3 dir, float forceAmount);
    /// The cell it paints throws a knocked-off dummy along it.
    host::Vec3 shotVelocity() const override { return velocity; }
    /// A random angular impulse on the head, each axis -1 or 0 times a strength drawn from the torque bounds.
    void ApplyRandomTorque();
    /// Gives the body renderer its material.
    void ChangeCurrentMaterialTo(std::shared_ptr<host::Material> material);
    /// Sets the layer of this entity and its active descendants.
    void ChangeLayerTo(int layerIndex);
    /// Sets the tag of this entity and its active descendants.
    void ChangeTagTo(const std::string& tag);

    /// Gathers the bones and goes limp at once.
    void onCreate() override;
    /// Forces velocity onto every bone.
    void onFrame() override;

    /// The ragdoll collider set, for inspection.
    const RagdollColliderList& ragdollColliders() const { return RagdollColliders; }

    /// Authored fields and ApplyRandomTorque, which content may call.
    static void declare(host::Fields<ShootableStickman>& f);

private:
    void SetRagdollColliders();
    void RagdollTurnOn(bool TurnOn);

    RagdollColliderList RagdollColliders;
};

}  // namespace game
