// TargetManager: registration lists and the re-targeting of castle-bound enemies.
#include "stickmen/target_manager.h"

#include <algorithm>

#include "host/core/world.h"
#include "stickmen/stickman_controller.h"

namespace game {

void TargetManager::declare(host::Fields<TargetManager>& f) {
    HOST_FIELD(f, EnemyCastle);
    HOST_FIELD(f, FriendlyCastle);
    HOST_FIELD(f, StickmanSorting);
    HOST_FIELD(f, FriendlyAttackingPosition1);
    HOST_FIELD(f, FriendlyAttackingPosition2);
    HOST_FIELD(f, EnemyAttackingPosition1);
    HOST_FIELD(f, EnemyAttackingPosition2);
    HOST_FIELD(f, VictoryPos1, host::optional);
    HOST_FIELD(f, VictoryPos2, host::optional);
}

void TargetManager::AddFriendlyTargetToList(host::Ref<host::Entity> newTarget) {
    FriendlyTargets.push_back(std::move(newTarget));
    // PickTarget never changes EnemyTargets, so every enemy is offered a choice once; an index walk stays
    // sound even so.
    for (std::size_t i = 0; i < EnemyTargets.size(); ++i) {
        host::Entity* enemy = EnemyTargets[i].get();
        StickmanController* controller = enemy ? enemy->find<StickmanController>() : nullptr;
        if (!controller || !controller->target || controller->target != FriendlyCastle) continue;
        controller->PickTarget();
    }
}

void TargetManager::AddEnemyTargetToList(host::Ref<host::Entity> newTarget) {
    EnemyTargets.push_back(std::move(newTarget));
}

namespace {
void removeFirst(std::vector<host::Ref<host::Entity>>& list, const host::Ref<host::Entity>& entry) {
    auto it = std::find_if(list.begin(), list.end(), [&](const host::Ref<host::Entity>& e) { return e == entry; });
    if (it != list.end()) list.erase(it);
}
}  // namespace

void TargetManager::RemoveTargetFromFriendlyTargets(const host::Ref<host::Entity>& targetToRemove) {
    removeFirst(FriendlyTargets, targetToRemove);
}

void TargetManager::RemoveTargetFromEnemyTargets(const host::Ref<host::Entity>& targetToRemove) {
    removeFirst(EnemyTargets, targetToRemove);
}

void TargetManager::watchRemoval(host::Ref<host::Entity> stickman, bool friendly) {
    if (!world().trace().enabled() || !stickman) return;
    const long long id = static_cast<long long>(stickman->id());
    removals_.push_back({std::move(stickman), id, friendly});
}

void TargetManager::onFrame() {
    if (removals_.empty()) return;
    std::erase_if(removals_, [&](const Watched& w) {
        if (w.stickman) return false;
        if (host::Trace& t = world().trace(); t.enabled())
            t.event("stickman_removed").field("side", w.friendly ? "friendly" : "enemy").field("id", w.id);
        return true;
    });
}

}  // namespace game
