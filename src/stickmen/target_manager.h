// TargetManager: the level's register of live fighting stickmen, one list per side, and the fixed points they run
// to (the castles, the staging point, each side's attacking box). Sits on the main camera's entity.
#pragma once

#include <vector>

#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/ref.h"

namespace game {

class StickmanController;

class TargetManager : public host::Component {
public:
    /// The enemy castle; every friendly stickman targets it.
    host::Ref<host::Entity> EnemyCastle;
    /// The player's castle; enemy stickmen target it when they have no opponent.
    host::Ref<host::Entity> FriendlyCastle;
    /// The staging point that a castle-bound stickman runs towards.
    host::Ref<host::Entity> StickmanSorting;
    /// Opposite corners of the world-axis box where a friendly stickman attacks the enemy castle.
    host::Ref<host::Entity> FriendlyAttackingPosition1;
    host::Ref<host::Entity> FriendlyAttackingPosition2;
    /// Opposite corners of the world-axis box where an enemy stickman attacks the player's castle.
    host::Ref<host::Entity> EnemyAttackingPosition1;
    host::Ref<host::Entity> EnemyAttackingPosition2;
    /// Corners of a victory box; authored, read by nothing.
    host::Ref<host::Entity> VictoryPos1;
    host::Ref<host::Entity> VictoryPos2;

    /// Registered live stickmen of each side, in order of registration. Change them through the methods below,
    /// which keep the controller cache and the free-friendly cursor in step.
    std::vector<host::Ref<host::Entity>> FriendlyTargets;
    std::vector<host::Ref<host::Entity>> EnemyTargets;

    /// Appends a friendly stickman, then offers every castle-bound enemy a new choice, in list order.
    void AddFriendlyTargetToList(host::Ref<host::Entity> newTarget);
    /// Appends an enemy stickman.
    void AddEnemyTargetToList(host::Ref<host::Entity> newTarget);
    /// Remove the first entry that is targetToRemove; nothing when there is none.
    void RemoveTargetFromFriendlyTargets(const host::Ref<host::Entity>& targetToRemove);
    void RemoveTargetFromEnemyTargets(const host::Ref<host::Entity>& targetToRemove);

    /// The first entry of FriendlyTargets whose stickman lives and is not picked (its index in `index`); null
    /// when there is none.
    StickmanController* firstFreeFriendly(std::size_t& index);
    /// A friendly's isPicked was cleared: entries before the cursor may be free again.
    void friendlyFreed() { firstFreeFriendly_ = 0; }

    /// Traces the removal of a stickman whose fade has ended, once its entity has gone.
    void watchRemoval(host::Ref<host::Entity> stickman, bool friendly);
    /// Writes "stickman_removed" for watched stickmen that are gone.
    void onFrame() override;

    /// Authored fields.
    static void declare(host::Fields<TargetManager>& f);

private:
    struct Watched {
        host::Ref<host::Entity> stickman;
        long long id = 0;
        bool friendly = false;
    };
    using Controllers = std::vector<host::Ref<StickmanController>>;
    /// The StickmanController of list[i], found once when the entry joins instead of on every offer.
    StickmanController* controllerOf(const std::vector<host::Ref<host::Entity>>& list, Controllers& cache,
                                     std::size_t i);

    std::vector<Watched> removals_;
    Controllers friendlyControllers_;  // parallel to FriendlyTargets
    Controllers enemyControllers_;     // parallel to EnemyTargets
    /// Every entry of FriendlyTargets before this index is taken: picked, or its stickman gone. Picking only
    /// moves it on; a cleared isPicked (friendlyFreed) sends it back to the start.
    std::size_t firstFreeFriendly_ = 0;
};

}  // namespace game
