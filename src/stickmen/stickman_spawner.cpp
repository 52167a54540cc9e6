// StickmanSpawner: one stickman per paid cell entry, extras scattered around multiplier cells.
#include "stickmen/stickman_spawner.h"

#include <algorithm>

#include "board/cell.h"
#include "board/wall.h"
#include "host/core/entity.h"
#include "host/core/random.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "stickmen/trace_events.h"

namespace game {

// Turns the cells of a payout into stickmen of one side. SpawnCombo derives a spawn point from
// each cell and sends the first stickman and the extras alike through SpawnStickman, so spawned_
// counts them all. A multiplier is used up last, after its trace and its extras have read it.
void StickmanSpawner::declare(host::Fields<StickmanSpawner>& f) {
    HOST_FIELD(f, FriendlyStickmanPrefab);
    HOST_FIELD(f, EnemyStickmanPrefab);
    HOST_FIELD(f, SpawnOffset);
}

void StickmanSpawner::SpawnStickman(host::Vec3 whereToSpawn, bool friendly) {
    ++spawned_[friendly ? 0 : 1];
    scene().spawn(friendly ? FriendlyStickmanPrefab : EnemyStickmanPrefab, whereToSpawn, host::eulerDegrees(0, 180, 0));
}

// An entry whose cell has gone yields neither a stickman nor a trace event.
void StickmanSpawner::SpawnCombo(const std::vector<host::Ref<Cell>>& cellsWhereToSpawn, bool friendly) {
    for (const host::Ref<Cell>& entry : cellsWhereToSpawn) {
        Cell* cell = entry.get();
        if (!cell) continue;  // removed since it was listed
        const host::Vec3 base = cell->entity().position() + SpawnOffset;
        SpawnStickman(base, friendly);
        if (host::Trace& t = world().trace(); t.enabled()) {
            const char* side = friendly ? "friendly" : "enemy";
            const int count = cell->multi ? std::max(1, cell->multiplyAmount) : 1;
            t.event<events::stickmen>().field("side", side).field("cell", cell->boardIndex()).field("count", count);
            if (cell->multi)
                t.event<events::multiplier_paid>()
                    .field("side", side)
                    .field("cell", cell->boardIndex())
                    .field("amount", cell->multiplyAmount);
        }
        // A multiplier of 4 gives 1 + 3 = 4 stickmen; one of 1 adds nobody but is still turned off
        // and replaced.
        if (!cell->multi) continue;
        // The bound is read on every pass; an amount of 1 or less adds nobody.
        for (int i = 0; i < cell->multiplyAmount - 1; ++i) {
            // Offsets are whole units in x and y only, and two extras may draw the same spot.
            int a = random().range(-3, 3);
            int b = random().range(0, 3);
            SpawnStickman(base + host::Vec3(a, b, 0), friendly);
        }
        cell->TurnOffMulti();
        cell->wall->QueueWaitForNewMultiplier();
    }
}

}  // namespace game
