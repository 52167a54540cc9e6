// Wall: the board. Indexes its cells into lines, rows and the two diagonals, runs the combo check and payout on
// every frame once the level has started, and places the multiplier cells.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/task.h"
#include "host/render/mesh.h"

namespace game {

class Cell;
class LevelManager;
class ComboPayout;

/// An ordered group of cells: a line, a row or a diagonal.
using CellGroup = std::vector<host::Ref<Cell>>;

class Wall : public host::Component {
public:
    /// The most lines or rows a board may have.
    static constexpr int kMaxBoardSide = 10;
    /// L, the number of lines; also the length of a row. Must equal NumberOfRows.
    std::int32_t NumberOfLines = 0;
    /// R, the number of rows; also the length of a line and of each diagonal.
    std::int32_t NumberOfRows = 0;
    /// Badge meshes: entry 0 for no multiplier, entry n - 1 for multiplier n; at least 9 entries.
    std::vector<std::shared_ptr<host::Mesh>> MultiplierMeshes;
    /// Seconds from a request to the placement of a new multiplier.
    float SecondBeforeNewMultiplier = 0;
    /// Place the first multipliers on the first frame after the start rather than after the wait.
    bool CreateMultiplierOnStart = false;
    /// How many multipliers the level starts with; at most one per cell.
    std::int32_t NumberOfMultipliers = 0;
    /// Effect spawned on a cell whose colour flips from one side to the other (classic mode).
    host::TemplateRef ColorChangeParticles;
    /// Effect spawned when a cell's stickman is replaced (tic-tac-toe mode).
    host::TemplateRef StickmanChangeParticles;
    /// Offset of that effect from the cell's position, world units.
    host::Vec3 StickmanChangeParticlesOffset{0, 0, 0};
    /// Optional friendly dummy knocked off a cell; carries a ReplacedDummyStickman.
    host::TemplateRef FriendlyReplacedDummyStickman;
    /// Optional enemy dummy knocked off a cell; carries a ReplacedDummyStickman.
    host::TemplateRef EnemyReplacedDummyStickman;
    /// Stickman figure each cell spawns for itself and shows in tic-tac-toe mode.
    host::TemplateRef CellStickman;
    /// Offset of the cell stickman from its cell's position, world units.
    host::Vec3 CellStickmanOffset{0, 0, 0};
    /// Cells take colour from shot stickmen instead of shapes.
    bool TicTacToe = false;
    /// Friendly streak effect; its root carries a LineComboParticleScript.
    host::TemplateRef FriendlyLineComboParticleSystem;
    /// Enemy streak effect, likewise.
    host::TemplateRef EnemyLineComboParticleSystem;
    /// Streak speed, world units per second.
    float LineComboParticleSpeed = 0;
    /// Offset from cell positions of a streak's start and end points.
    host::Vec3 LineComboParticleSpawnOffset{0, 0, 0};

    /// The board in board order, built on the wall's first frame. Index = line * NumberOfRows + row.
    std::vector<host::Ref<Cell>> Cells;

    /// Checks every row, line and both diagonals, sends streaks along the complete ones and pays them out.
    void CheckForCombos();
    /// Starts a WaitForNewMultiplier task: a new multiplier is placed SecondBeforeNewMultiplier seconds later.
    void QueueWaitForNewMultiplier();
    /// Timed task: waits SecondBeforeNewMultiplier seconds, then places one multiplier.
    host::Task WaitForNewMultiplier();

    /// The L lines, the R rows and the two diagonals, for inspection.
    const std::vector<CellGroup>& lines() const { return cellLines; }
    const std::vector<CellGroup>& rows() const { return cellRows; }
    const std::vector<CellGroup>& diagonals() const { return cellDiagonals; }
    /// Complete groups the side has been paid for in this scene.
    int combosPaid(bool friendly) const { return combosPaid_[friendly ? 0 : 1]; }

    void onFirstFrame() override;
    void onFrame() override;

    static void declare(host::Fields<Wall>& f);

private:
    void FindCellLines();
    void FindCellRows();
    void FindCellDiagonals();
    void CheckIfRowsAndLinesComboed(int rowIndex, int lineIndex);
    void CheckIfDiagonalsAreComboed(int diagonalIndex);
    /// Tests one group ("row", "line" or "diagonal" number `index`) against its side counts; a complete group
    /// sends a streak and joins its side's payout list.
    void checkGroup(const CellGroup& group, int targetCount, const char* kind, int index);
    void traceCombo(const CellGroup& group, bool friendly, const char* kind, int index);
    void sendStreak(const CellGroup& group, const host::TemplateRef& streakTemplate);
    void SpawnCombos();
    void CreateNewMultiplier();
    /// The cell at a board index, or an absent Ref when the registry is short of it.
    host::Ref<Cell> cellAt(long index) const;

    std::vector<CellGroup> cellLines;
    std::vector<CellGroup> cellRows;
    std::vector<CellGroup> cellDiagonals;
    std::vector<host::Ref<Cell>> spawnReadyFriendlyCells;
    std::vector<host::Ref<Cell>> spawnReadyEnemyCells;
    host::Ref<ComboPayout> payout;
    host::Ref<LevelManager> levelManager;
    bool StartedWaitForNewMultiplierRoutine = false;
    int combosPaid_[2] = {0, 0};  // friendly, enemy
};

}  // namespace game
