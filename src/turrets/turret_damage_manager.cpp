// TurretDamageManager: the damage zone's count; see turret_damage_manager.h.
#include "turrets/turret_damage_manager.h"

#include "host/core/entity.h"
#include "host/physics/collider.h"
#include "stickmen/stickman_controller.h"
#include "turrets/turret.h"

namespace game {

void TurretDamageManager::onFirstFrame() { turret = entity().getComponentInParent<Turret>(); }

void TurretDamageManager::onPhysicsTick() { stikmanColliders.clear(); }

void TurretDamageManager::onOverlapBegin(host::Collider& other) { Admit(other); }

void TurretDamageManager::onOverlapStay(host::Collider& other) { Admit(other); }

void TurretDamageManager::onFrame() { turret->currentDPT = static_cast<std::int32_t>(stikmanColliders.size()); }

void TurretDamageManager::Admit(host::Collider& other) {
    const bool friendlyTurret = turret->Friendly;
    const host::Entity& stickman = other.entity();
    if (!stickman.compareTag(friendlyTurret ? "Enemy" : "Friendly")) return;
    // A stickman counts once however many of its colliders overlap: by the first collider of its own entity.
    // Within one step no entity loses or gains a collider in front, so the listed one of the same entity is it.
    for (const host::Ref<host::Collider>& listed : stikmanColliders)
        if (const host::Collider* c = listed.get(); c && &c->entity() == &stickman) return;
    const StickmanController* controller = stickman.find<StickmanController>();
    if (!controller || controller->dead) return;
    stikmanColliders.push_back(stickman.getComponent<host::Collider>());
}

}  // namespace game
