// Wall: board indexing, the combo check and payout, multiplier placement; see wall.h.
#include "board/wall.h"

#include "board/board_listeners.h"
#include "board/cell.h"
#include "board/line_combo_particle_script.h"
#include "board/trace_events.h"
#include "host/core/entity.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "level/level_manager.h"

namespace game {

// ---- Board indexing ----

void Wall::onFirstFrame() {
    // Everything the wall pays into or reads at run time hangs on the main camera, so both
    // references are fetched here, before onFrame first uses them.
    host::Entity& camera = *scene().mainCamera();
    payout = camera.getComponent<ComboPayout>();
    levelManager = camera.getComponent<LevelManager>();
    // A missing entity still takes a slot as an absent Ref, because dropping it would shift every
    // later cell to a wrong board index.
    for (const host::Ref<host::Entity>& cellEntity : levelManager->CellTransfoms)
        Cells.push_back(cellEntity ? cellEntity->getComponent<Cell>() : host::Ref<Cell>());
    // The three groupings copy their Refs out of Cells, so they must run after it is filled.
    FindCellLines();
    FindCellRows();
    FindCellDiagonals();
}

// Turns an index outside the registry into an absent Ref, so the group builders keep their full
// length even when the level lists too few cells.
host::Ref<Cell> Wall::cellAt(long index) const {
    if (index < 0 || index >= static_cast<long>(Cells.size())) return {};
    return Cells[static_cast<std::size_t>(index)];
}

void Wall::FindCellLines() {
    const long R = NumberOfRows;
    for (long i = 0; i < NumberOfLines; ++i) {
        CellGroup line;
        for (long j = 0; j < R; ++j) line.push_back(cellAt(i * R + j));
        cellLines.push_back(std::move(line));
    }
}

// A row takes one cell from each line, stepping by R. On a 3 x 3 board row 1 holds cells 1, 4 and
// 7.
void Wall::FindCellRows() {
    const long R = NumberOfRows;
    for (long j = 0; j < R; ++j) {
        CellGroup row;
        for (long i = 0; i < NumberOfLines; ++i) row.push_back(cellAt(j + i * R));
        cellRows.push_back(std::move(row));
    }
}

// Steps of R + 1 and R - 1 follow the two diagonals, which is only right on a square board. With R
// = 3 the first holds cells 0, 4 and 8, the second 2, 4 and 6.
void Wall::FindCellDiagonals() {
    const long R = NumberOfRows;
    CellGroup down;
    for (long i = 0; i < R; ++i) down.push_back(cellAt(i * (R + 1)));
    cellDiagonals.push_back(std::move(down));
    CellGroup up;
    for (long k = 1; k <= R; ++k) up.push_back(cellAt(k * (R - 1)));
    cellDiagonals.push_back(std::move(up));
}

// ---- Frame tick: multiplier start-up, then the combo check ----

void Wall::onFrame() {
    if (!levelManager->LevelStarted) return;
    if (!StartedWaitForNewMultiplierRoutine) {
        for (int i = 0; i < NumberOfMultipliers; ++i) {
            if (CreateMultiplierOnStart)
                CreateNewMultiplier();
            else
                startTask(WaitForNewMultiplier());
        }
        // Set once the starting requests are made, so later frames skip them and go straight to
        // the combo check.
        StartedWaitForNewMultiplierRoutine = true;
    }
    CheckForCombos();
}

// ---- Combo check and payout ----

void Wall::CheckForCombos() {
    // One counter serves rows and lines alike, which relies on the board having as many of one as
    // of the other.
    const int R = NumberOfRows;
    for (int r = 0; r < R; ++r) CheckIfRowsAndLinesComboed(r, r);
    CheckIfDiagonalsAreComboed(0);
    CheckIfDiagonalsAreComboed(1);
    // Payout waits until every group has been checked. Blanking a finished row earlier would spoil
    // a line or diagonal that shares a cell with it.
    SpawnCombos();
}

void Wall::CheckIfRowsAndLinesComboed(int rowIndex, int lineIndex) {
    if (rowIndex >= 0 && rowIndex < static_cast<int>(cellRows.size()))
        checkGroup(cellRows[static_cast<std::size_t>(rowIndex)], NumberOfLines, "row", rowIndex);
    if (lineIndex >= 0 && lineIndex < static_cast<int>(cellLines.size()))
        checkGroup(cellLines[static_cast<std::size_t>(lineIndex)], NumberOfRows, "line", lineIndex);
}

void Wall::CheckIfDiagonalsAreComboed(int diagonalIndex) {
    if (diagonalIndex >= 0 && diagonalIndex < static_cast<int>(cellDiagonals.size()))
        checkGroup(cellDiagonals[static_cast<std::size_t>(diagonalIndex)], NumberOfRows, "diagonal", diagonalIndex);
}

// An absent or blank cell counts for neither side, so a group with one can't reach targetCount,
// which equals the group's length.
void Wall::checkGroup(const CellGroup& group, int targetCount, const char* kind, int index) {
    if (group.empty()) return;
    int friendlyCount = 0;
    int enemyCount = 0;
    for (const host::Ref<Cell>& ref : group) {
        const Cell* cell = ref.get();
        if (!cell || !cell->colored) continue;
        if (cell->friendly)
            ++friendlyCount;
        else
            ++enemyCount;
    }
    if (friendlyCount == targetCount) {
        ++combosPaid_[0];
        if (world().trace().enabled()) traceCombo(group, true, kind, index);
        sendStreak(group, FriendlyLineComboParticleSystem);
        // Cells are appended without removing duplicates: one that completes a row and a line
        // together is listed twice, and so is paid for in both.
        spawnReadyFriendlyCells.insert(spawnReadyFriendlyCells.end(), group.begin(), group.end());
    }
    if (enemyCount == targetCount) {
        ++combosPaid_[1];
        if (world().trace().enabled()) traceCombo(group, false, kind, index);
        sendStreak(group, EnemyLineComboParticleSystem);
        spawnReadyEnemyCells.insert(spawnReadyEnemyCells.end(), group.begin(), group.end());
    }
}

void Wall::traceCombo(const CellGroup& group, bool friendly, const char* kind, int index) {
    std::vector<int> cells;
    for (const host::Ref<Cell>& cell : group) cells.push_back(cell ? cell->boardIndex() : -1);
    world()
        .trace()
        .event<events::combo>()
        .field("side", friendly ? "friendly" : "enemy")
        .field("group", kind)
        .field("index", index)
        .field("cells", cells);
}

// Dereferences the first and last cell unchecked. That holds because checkGroup calls it only for
// a group whose cells are all present and painted.
void Wall::sendStreak(const CellGroup& group, const host::TemplateRef& streakTemplate) {
    const host::Vec3 start = group.front()->entity().position() + LineComboParticleSpawnOffset;
    host::Ref<host::Entity> spawned = scene().spawn(streakTemplate, start, host::Quat{1, 0, 0, 0});
    host::Ref<LineComboParticleScript> streak = spawned->getComponent<LineComboParticleScript>();
    streak->Speed = LineComboParticleSpeed;
    const host::Vec3 end = group.back()->entity().position() + LineComboParticleSpawnOffset;
    streak->Dir = host::normalize(end - spawned->position());
    streak->SetEndPos(end);
}

void Wall::SpawnCombos() {
    // Each list is taken out before the payout sees it, so a failing payout cannot leave stale entries behind.
    for (bool side : {true, false}) {
        std::vector<host::Ref<Cell>> cells;
        cells.swap(side ? spawnReadyFriendlyCells : spawnReadyEnemyCells);
        if (cells.empty()) continue;
        payout->SpawnCombo(cells, side);
        // Blanking comes after the payout, which therefore still sees the paint. It also keeps the
        // same group from counting as complete again next frame.
        for (const host::Ref<Cell>& cell : cells) cell->ChangeToDefaultMaterial();
    }
}

// ---- Multipliers ----

void Wall::QueueWaitForNewMultiplier() { startTask(WaitForNewMultiplier()); }

host::Task Wall::WaitForNewMultiplier() {
    co_await wait(SecondBeforeNewMultiplier);
    CreateNewMultiplier();
}

// Picks at random among cells that are neither painted nor already multipliers. When there are
// none, the request is not lost: it waits another SecondBeforeNewMultiplier and tries again.
void Wall::CreateNewMultiplier() {
    std::vector<Cell*> candidates;
    for (const host::Ref<Cell>& ref : Cells)
        if (Cell* cell = ref.get(); cell && !cell->colored && !cell->multi) candidates.push_back(cell);
    if (candidates.empty()) {
        startTask(WaitForNewMultiplier());
        return;
    }
    const int pick = random().range(0, static_cast<int>(candidates.size()));
    candidates[static_cast<std::size_t>(pick)]->TurnOnMulti();
}

void Wall::declare(host::Fields<Wall>& f) {
    // A painted N x N board pays out 2N^2 + 2N stickmen at once: past 10 x 10 no frame keeps up.
    HOST_FIELD(f, NumberOfLines, host::between(1, kMaxBoardSide));
    HOST_FIELD(f, NumberOfRows, host::between(1, kMaxBoardSide));
    HOST_FIELD(f, MultiplierMeshes);
    HOST_FIELD(f, SecondBeforeNewMultiplier, host::atLeast(0));
    HOST_FIELD(f, CreateMultiplierOnStart);
    // Only the lower bound is fixed here. The upper one depends on the board's size, so a
    // component check in register.cpp compares it with lines times rows.
    HOST_FIELD(f, NumberOfMultipliers, host::atLeast(0));
    HOST_FIELD(f, ColorChangeParticles);
    HOST_FIELD(f, StickmanChangeParticles);
    HOST_FIELD(f, StickmanChangeParticlesOffset);
    HOST_FIELD(f, FriendlyReplacedDummyStickman, host::optional);
    HOST_FIELD(f, EnemyReplacedDummyStickman, host::optional);
    HOST_FIELD(f, CellStickman);
    HOST_FIELD(f, CellStickmanOffset);
    HOST_FIELD(f, TicTacToe);
    HOST_FIELD(f, FriendlyLineComboParticleSystem);
    HOST_FIELD(f, EnemyLineComboParticleSystem);
    HOST_FIELD(f, LineComboParticleSpeed);
    HOST_FIELD(f, LineComboParticleSpawnOffset);
}

}  // namespace game
