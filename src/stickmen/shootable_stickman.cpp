// ShootableStickman: limp from creation, flying at its forced velocity.
#include "stickmen/shootable_stickman.h"

#include "host/core/entity.h"
#include "host/core/random.h"
#include "host/physics/rigidbody.h"
#include "host/render/material.h"
#include "host/render/renderer.h"

namespace game {

void ShootableStickman::declare(host::Fields<ShootableStickman>& f) {
    HOST_FIELD(f, HeadRB);
    HOST_FIELD(f, RandomTorqueForceMin);
    HOST_FIELD(f, RandomTorqueForceMax);
    HOST_FIELD(f, Renderer);
    f.method("ApplyRandomTorque", &ShootableStickman::ApplyRandomTorque);
}

// The bones must be gathered before the switch, because switchRagdoll acts only on the list it is
// given: in the other order it would walk an empty list and leave them as they were.
void ShootableStickman::onCreate() {
    SetRagdollColliders();
    RagdollTurnOn(true);
}

void ShootableStickman::onFrame() {
    // Once per rendered frame: between ticks gravity and joints act, each tick puts the course back.
    setRagdollVelocity(RagdollColliders, velocity);
}

void ShootableStickman::SetRagdollColliders() { gatherRagdollColliders(entity(), RagdollColliders); }

void ShootableStickman::RagdollTurnOn(bool TurnOn) { switchRagdoll(RagdollColliders, TurnOn); }

// Only stores the product; onFrame puts it on the bones. The length of dir counts: (0, 0, 2) with
// forceAmount 10 flies at 20 units per second.
void ShootableStickman::SetVelocity(host::Vec3 dir, float forceAmount) { velocity = dir * forceAmount; }

void ShootableStickman::ApplyRandomTorque() {
    // Each axis draws from [-1, 1): -1 or 0, never +1.
    host::Random& rng = random();
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    float x = static_cast<float>(rng.range(-1, 1));
    float y = static_cast<float>(rng.range(-1, 1));
    float z = static_cast<float>(rng.range(-1, 1));
    // One strength serves all three axes: draws of -1, 0, -1 with strength 5 give (-5, 0, -5), and
    // three zeros give no torque.
    float strength = rng.range(RandomTorqueForceMin, RandomTorqueForceMax);
    HeadRB->addTorque(host::Vec3(x, y, z) * strength, host::ForceMode::Impulse);
}

void ShootableStickman::ChangeCurrentMaterialTo(std::shared_ptr<host::Material> material) {
    Renderer->setMaterial(std::move(material));
}

namespace {
// Visits e first, whether active or not, then its active children depth first; an inactive child
// hides its whole subtree.
template <class F>
void forActiveHierarchy(host::Entity& e, const F& f) {
    f(e);
    for (auto& child : e.children())
        if (child->activeSelf()) forActiveHierarchy(*child, f);
}
}  // namespace

void ShootableStickman::ChangeLayerTo(int layerIndex) {
    forActiveHierarchy(entity(), [&](host::Entity& e) { e.setLayer(layerIndex); });
}

void ShootableStickman::ChangeTagTo(const std::string& tag) {
    forActiveHierarchy(entity(), [&](host::Entity& e) { e.setTag(tag); });
}

}  // namespace game
