// EnemyGhost: the enemy's aiming marker. Enemy shapes fly to it; it marks every shape that touches it as arrived,
// picks its target cell by one of five methods (again whenever an enemy block touches a cell) and glides towards
// it at its own depth, shifted by a fixed offset while it is near the player's ghost.
#pragma once

#include <cstdint>
#include <vector>

#include "board/board_listeners.h"
#include "host/core/component.h"
#include "host/core/entity.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace host {
class Collider;
}

namespace game {

class Cell;
class Wall;

class EnemyGhost : public EnemyTargetPicker {
public:
    /// The one line logged when TargetPickingMethod names no method.
    static constexpr const char* kBadMethodLine = "некорректно выбран метод. EnemyGhost -> TargetPickingMethod";
    /// Draws method 3 makes per target on a list that is not a full board before it gives up and runs method 1.
    static constexpr int kDrawsPerTarget = 16;

    /// Its children, in child order, are the targets: the board's cells in board order.
    host::Ref<host::Entity> GhostTargetHolder;
    /// Supplies NumberOfRows for the neighbour rule.
    host::Ref<game::Wall> Wall;
    /// Units per second.
    float Speed = 0;
    /// Added to the goal while the marker is nearer than 2 units to the player's ghost.
    host::Vec3 SameCellAsPlayerOffset{0, 0, 0};
    /// The player's ghost.
    host::Ref<host::Entity> PlayerGhost;
    /// 1 random, 2 random not enemy-coloured, 3 not enemy-coloured next to an enemy-coloured cell,
    /// 4 one of 1 to 3 at random, 5 one of 2 and 3 at random. 0 and above 5 log an error; below 0 does nothing.
    std::int32_t TargetPickingMethod = 0;

    /// Picks a new target by the configured method. Called on the first frame and by cells.
    void PickTargetMethod() override;

    /// World position of the current target; only x and y steer the marker.
    host::Vec3 currentTarget() const { return target; }
    const std::vector<host::Ref<host::Entity>>& targets() const { return ghostTargets; }

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onOverlapBegin(host::Collider& other) override;

    static void declare(host::Fields<EnemyGhost>& f);

private:
    void AssignTargets();
    void PickRandomTarget();
    void PickRandomNotEnemyColoredTarget();
    void PickRandomNotEnemyColoredTargetWhichIsNeighborToEnemyCell();
    bool CheckIfThereAreNonEnemyTiles() const;
    bool CheckIfThereAreAnyEnemyTiles() const;
    bool CheckIfThereAreEnemyNeighbors(int targetIndex) const;

    /// Whether target i's cell is painted by the enemy; a removed target counts as not painted.
    bool enemyColored(int i) const;
    /// Aims at target i (a removed target leaves the aim as it was) and traces the pick: the method configured,
    /// the one drawn (methods 4 and 5 draw), the one that chose after fallbacks, and the target's index.
    void aimAt(int i, int method);
    /// The targets are present and exactly NumberOfLines x NumberOfRows: method 3 then always finds its cell.
    bool fullBoard() const;
    int targetCount() const { return static_cast<int>(ghostTargets.size()); }

    std::vector<host::Ref<host::Entity>> ghostTargets;
    std::vector<host::Ref<Cell>> targetCells;  // the Cell of each target, same order
    host::Vec3 target{0, 0, 0};
    float startingZaxisValue = 0;
    int drawnMethod = 0;  // of the pick under way, for the trace
};

}  // namespace game
