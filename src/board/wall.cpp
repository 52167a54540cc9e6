// Wall: board indexing, the combo check and payout, multiplier placement; see wall.h.
#include "board/wall.h"

#include "board/cell.h"
#include "board/line_combo_particle_script.h"
#include "host/core/entity.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "level/level_manager.h"
#include "stickmen/stickman_spawner.h"

namespace game {

// ---- Board indexing ----

void Wall::onFirstFrame() {
    host::Entity& camera = *scene().mainCamera();
    stickmanSpawner = camera.getComponent<StickmanSpawner>();
    levelManager = camera.getComponent<LevelManager>();
    for (const host::Ref<host::Entity>& cellEntity : levelManager->CellTransfoms)
        Cells.push_back(cellEntity ? cellEntity->getComponent<Cell>() : host::Ref<Cell>());
    FindCellLines();
    FindCellRows();
    FindCellDiagonals();
}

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

void Wall::FindCellRows() {
    const long R = NumberOfRows;
    for (long j = 0; j < R; ++j) {
        CellGroup row;
        for (long i = 0; i < NumberOfLines; ++i) row.push_back(cellAt(j + i * R));
        cellRows.push_back(std::move(row));
    }
}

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
        StartedWaitForNewMultiplierRoutine = true;
    }
    CheckForCombos();
}

// ---- Combo check and payout ----

void Wall::CheckForCombos() {
    const int R = NumberOfRows;
    for (int r = 0; r < R; ++r) CheckIfRowsAndLinesComboed(r, r);
    CheckIfDiagonalsAreComboed(0);
    CheckIfDiagonalsAreComboed(1);
    SpawnCombos();
}

void Wall::CheckIfRowsAndLinesComboed(int rowIndex, int lineIndex) {
    if (rowIndex >= 0 && rowIndex < static_cast<int>(cellRows.size()))
        checkGroup(cellRows[static_cast<std::size_t>(rowIndex)], NumberOfLines);
    if (lineIndex >= 0 && lineIndex < static_cast<int>(cellLines.size()))
        checkGroup(cellLines[static_cast<std::size_t>(lineIndex)], NumberOfRows);
}

void Wall::CheckIfDiagonalsAreComboed(int diagonalIndex) {
    if (diagonalIndex >= 0 && diagonalIndex < static_cast<int>(cellDiagonals.size()))
        checkGroup(cellDiagonals[static_cast<std::size_t>(diagonalIndex)], NumberOfRows);
}

void Wall::checkGroup(const CellGroup& group, int targetCount) {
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
        sendStreak(group, FriendlyLineComboParticleSystem);
        spawnReadyFriendlyCells.insert(spawnReadyFriendlyCells.end(), group.begin(), group.end());
    }
    if (enemyCount == targetCount) {
        sendStreak(group, EnemyLineComboParticleSystem);
        spawnReadyEnemyCells.insert(spawnReadyEnemyCells.end(), group.begin(), group.end());
    }
}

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
    // Each list is taken out before the spawner sees it, so a failing payout cannot leave stale entries behind.
    for (bool side : {true, false}) {
        std::vector<host::Ref<Cell>> cells;
        cells.swap(side ? spawnReadyFriendlyCells : spawnReadyEnemyCells);
        if (cells.empty()) continue;
        stickmanSpawner->SpawnCombo(cells, side);
        for (const host::Ref<Cell>& cell : cells) cell->ChangeToDefaultMaterial();
    }
}

// ---- Multipliers ----

void Wall::QueueWaitForNewMultiplier() { startTask(WaitForNewMultiplier()); }

host::Task Wall::WaitForNewMultiplier() {
    co_await wait(SecondBeforeNewMultiplier);
    CreateNewMultiplier();
}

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
    f.field("NumberOfLines", &Wall::NumberOfLines, host::atLeast(1))
        .field("NumberOfRows", &Wall::NumberOfRows, host::atLeast(1))
        .field("MultiplierMeshes", &Wall::MultiplierMeshes)
        .field("SecondBeforeNewMultiplier", &Wall::SecondBeforeNewMultiplier, host::atLeast(0))
        .field("CreateMultiplierOnStart", &Wall::CreateMultiplierOnStart)
        .field("NumberOfMultipliers", &Wall::NumberOfMultipliers, host::atLeast(0))
        .field("ColorChangeParticles", &Wall::ColorChangeParticles)
        .field("StickmanChangeParticles", &Wall::StickmanChangeParticles)
        .field("StickmanChangeParticlesOffset", &Wall::StickmanChangeParticlesOffset)
        .field("FriendlyReplacedDummyStickman", &Wall::FriendlyReplacedDummyStickman, host::optional)
        .field("EnemyReplacedDummyStickman", &Wall::EnemyReplacedDummyStickman, host::optional)
        .field("CellStickman", &Wall::CellStickman)
        .field("CellStickmanOffset", &Wall::CellStickmanOffset)
        .field("TicTacToe", &Wall::TicTacToe)
        .field("FriendlyLineComboParticleSystem", &Wall::FriendlyLineComboParticleSystem)
        .field("EnemyLineComboParticleSystem", &Wall::EnemyLineComboParticleSystem)
        .field("LineComboParticleSpeed", &Wall::LineComboParticleSpeed)
        .field("LineComboParticleSpawnOffset", &Wall::LineComboParticleSpawnOffset);
}

}  // namespace game
