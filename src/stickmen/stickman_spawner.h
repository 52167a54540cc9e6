// StickmanSpawner: turns a side's paid-out combo cells into fighting stickmen, several on a multiplier cell.
// Sits on the main camera's entity; it acts only when the wall pays a group out (the board's ComboPayout) and
// counts what it spawned.
#pragma once

#include <vector>

#include "board/board_listeners.h"
#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace game {

class Cell;

class StickmanSpawner : public ComboPayout {
public:
    /// Template of a friendly fighting stickman.
    host::TemplateRef FriendlyStickmanPrefab;
    /// Template of an enemy fighting stickman.
    host::TemplateRef EnemyStickmanPrefab;
    /// Added to a cell's world position to get the spawn point, world units.
    host::Vec3 SpawnOffset{0, 0, 0};

    /// Spawns one stickman of the side at whereToSpawn, turned a half turn about the vertical axis.
    void SpawnStickman(host::Vec3 whereToSpawn, bool friendly);
    /// One stickman per entry (a cell listed twice gets two); a multiplier cell adds multiplyAmount - 1 more
    /// around it, is turned off and has its wall queue a replacement. The list is read during the call only.
    void SpawnCombo(const std::vector<host::Ref<Cell>>& cellsWhereToSpawn, bool friendly) override;

    /// Stickmen of the side spawned in this scene.
    int spawnedCount(bool friendly) const { return spawned_[friendly ? 0 : 1]; }
    /// Authored fields.
    static void declare(host::Fields<StickmanSpawner>& f);

private:
    int spawned_[2] = {0, 0};  // friendly, enemy
};

}  // namespace game
