// TargetManager: registration lists and the re-targeting of castle-bound enemies.
#include "stickmen/target_manager.h"

#include <algorithm>

#include "host/core/world.h"
#include "stickmen/stickman_controller.h"
#include "stickmen/trace_events.h"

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

StickmanController* TargetManager::controllerOf(const std::vector<host::Ref<host::Entity>>& list, Controllers& cache,
                                                std::size_t i) {
    if (cache.size() != list.size()) {  // the list was changed from outside: start the cache again
        cache.assign(list.size(), {});
        if (&cache == &friendlyControllers_) firstFreeFriendly_ = 0;
    }
    host::Entity* e = list[i].get();
    if (!e) return nullptr;
    if (StickmanController* c = cache[i].get(); c && &c->entity() == e) return c;
    // An entity keeps its components until it goes, so the first found stays the first.
    StickmanController* c = e->find<StickmanController>();
    cache[i] = host::Ref<StickmanController>(c);
    return c;
}

StickmanController* TargetManager::firstFreeFriendly(std::size_t& index) {
    if (friendlyControllers_.size() != FriendlyTargets.size() || firstFreeFriendly_ > FriendlyTargets.size())
        firstFreeFriendly_ = 0;
    bool takenSoFar = true;
    for (std::size_t i = firstFreeFriendly_; i < FriendlyTargets.size(); ++i) {
        StickmanController* c = controllerOf(FriendlyTargets, friendlyControllers_, i);
        if (c && !c->isPicked) {
            index = i;
            return c;
        }
        // An entity without a controller may still get one; a gone stickman never comes back.
        takenSoFar = takenSoFar && (c || !FriendlyTargets[i]);
        if (takenSoFar) firstFreeFriendly_ = i + 1;
    }
    return nullptr;
}

void TargetManager::AddFriendlyTargetToList(host::Ref<host::Entity> newTarget) {
    const bool inStep = friendlyControllers_.size() == FriendlyTargets.size();
    FriendlyTargets.push_back(std::move(newTarget));
    if (inStep) friendlyControllers_.emplace_back();
    // PickTarget never changes EnemyTargets, so every enemy is offered a choice once; an index walk stays
    // sound even so.
    for (std::size_t i = 0; i < EnemyTargets.size(); ++i) {
        StickmanController* controller = controllerOf(EnemyTargets, enemyControllers_, i);
        if (!controller || !controller->target || controller->target != FriendlyCastle) continue;
        controller->PickTarget();
    }
}

void TargetManager::AddEnemyTargetToList(host::Ref<host::Entity> newTarget) {
    const bool inStep = enemyControllers_.size() == EnemyTargets.size();
    EnemyTargets.push_back(std::move(newTarget));
    if (inStep) enemyControllers_.emplace_back();
}

namespace {
/// Removes the first entry equal to `entry` and its cache slot; returns its index, or the list's size for none.
template <class Cache>
std::size_t removeFirst(std::vector<host::Ref<host::Entity>>& list, Cache& cache,
                        const host::Ref<host::Entity>& entry) {
    auto it = std::find_if(list.begin(), list.end(), [&](const host::Ref<host::Entity>& e) { return e == entry; });
    const auto index = static_cast<std::size_t>(it - list.begin());
    if (it == list.end()) return index;
    if (cache.size() == list.size()) cache.erase(cache.begin() + static_cast<std::ptrdiff_t>(index));
    list.erase(it);
    return index;
}
}  // namespace

void TargetManager::RemoveTargetFromFriendlyTargets(const host::Ref<host::Entity>& targetToRemove) {
    const std::size_t index = removeFirst(FriendlyTargets, friendlyControllers_, targetToRemove);
    if (index < firstFreeFriendly_) --firstFreeFriendly_;
}

void TargetManager::RemoveTargetFromEnemyTargets(const host::Ref<host::Entity>& targetToRemove) {
    removeFirst(EnemyTargets, enemyControllers_, targetToRemove);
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
            t.event<events::stickman_removed>().field("side", w.friendly ? "friendly" : "enemy").field("id", w.id);
        return true;
    });
}

}  // namespace game
