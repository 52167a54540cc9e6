// TurretDamageManager: the damage zone's count; see turret_damage_manager.h.
#include "turrets/turret_damage_manager.h"

#include <algorithm>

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
    // A stickman counts once however many of its colliders overlap: by the first collider of its own entity.
    const host::Ref<host::Collider> first = stickman.getComponent<host::Collider>();
    if (std::find(stikmanColliders.begin(), stikmanColliders.end(), first) != stikmanColliders.end()) return;
    if (!stickman.compareTag(friendlyTurret ? "Enemy" : "Friendly")) return;
    const StickmanController* controller = stickman.find<StickmanController>();
    if (!controller || controller->dead) return;
    stikmanColliders.push_back(first);
}

}  // namespace game
