// StickmanSpawner through the wall's payout and on its own: counts, spawn points, the half turn, multiplier
// extras, the multiplier's turn-off and replacement, duplicate entries and empty lists.
#include "stickmen/stickman_spawner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "support/board_level.h"

namespace {

using boardtest::BoardLevel;
using boardtest::BoardOptions;

BoardOptions noMultipliers() {
    BoardOptions o;
    o.multipliers = 0;
    return o;
}

game::StickmanSpawner& spawnerOf(BoardLevel& b) { return *b.level->entity().find<game::StickmanSpawner>(); }

int multiplierCells(BoardLevel& b) {
    int n = 0;
    for (auto& c : b.wall->Cells) n += c && c->multi ? 1 : 0;
    return n;
}

bool isWholeNumber(float v) { return std::fabs(v - std::round(v)) < 1e-4f; }

TEST(StickmanSpawner, PaysALineWithOnePerCellAndTheMultiplierExtras) {
    const host::Quat halfTurn = host::eulerDegrees(0, 180, 0);
    for (int amount : {1, 2, 5, 9}) {
        SCOPED_TRACE(amount);
        BoardLevel b(noMultipliers());
        // Cell 0 carries a multiplier; line 0 is cells 0, 1 and 2. An amount of 1 still turns it off.
        b.cell(0).multi = true;
        b.cell(0).multiplyAmount = amount;
        b.paintCells({0, 1, 2}, "Friendly");

        auto stickmen = b.spawned("FriendlyStickman");
        ASSERT_EQ(static_cast<int>(stickmen.size()), 2 + std::max(amount, 1));
        EXPECT_EQ(b.count("EnemyStickman"), 0);
        EXPECT_EQ(b.stickmanCells(true), (std::vector<int>{0, 1, 2}));  // the base stickmen, in list order
        const host::Vec3 base = b.cellPosition(0) + b.spawnOffset;
        int extras = 0;
        for (host::Entity* s : stickmen) {
            EXPECT_LT(glm::length(s->rotation() - halfTurn), 1e-5f);
            bool onACell = false;
            for (int i : {0, 1, 2})
                onACell |= host::approximatelyEqual(s->position(), b.cellPosition(i) + b.spawnOffset);
            if (onACell) continue;
            ++extras;
            const host::Vec3 d = s->position() - base;
            EXPECT_TRUE(isWholeNumber(d.x) && d.x >= -3 && d.x <= 2) << d.x;
            EXPECT_TRUE(isWholeNumber(d.y) && d.y >= 0 && d.y <= 2) << d.y;
            EXPECT_NEAR(d.z, 0, 1e-5f);
        }
        // An extra may land on the base point itself; it is then counted as a base above.
        EXPECT_LE(extras, std::max(amount - 1, 0));

        EXPECT_FALSE(b.cell(0).multi);
        EXPECT_EQ(multiplierCells(b), 0);
        b.world.step(70);  // the replacement comes SecondBeforeNewMultiplier (1 s) after the payout
        EXPECT_EQ(multiplierCells(b), 1);
    }
}

TEST(StickmanSpawner, ExtrasCoverEveryWholeOffsetOfTheirRangeAndNoOther) {
    BoardLevel b(noMultipliers());
    b.cell(4).multi = true;
    b.cell(4).multiplyAmount = 200;  // far beyond the authored 2..9, so every offset comes up
    b.level->entity().find<game::StickmanSpawner>()->SpawnCombo({b.wall->Cells[4]}, true);
    ASSERT_EQ(b.count("FriendlyStickman"), 200);
    const host::Vec3 base = b.cellPosition(4) + b.spawnOffset;
    std::set<int> xs, ys;
    for (host::Entity* s : b.spawned("FriendlyStickman")) {
        const host::Vec3 d = s->position() - base;
        xs.insert(static_cast<int>(std::lround(d.x)));
        ys.insert(static_cast<int>(std::lround(d.y)));
    }
    // The integer draws never yield their upper bound: x from -3 to 2, y from 0 to 2.
    EXPECT_EQ(xs, (std::set<int>{-3, -2, -1, 0, 1, 2}));
    EXPECT_EQ(ys, (std::set<int>{0, 1, 2}));
}

TEST(StickmanSpawner, DuplicateEntryPaysTheMultiplierOnceAndEmptyListDoesNothing) {
    BoardLevel b(noMultipliers());
    b.cell(4).multi = true;
    b.cell(4).multiplyAmount = 3;
    game::StickmanSpawner& spawner = spawnerOf(b);
    const std::size_t tasksBefore = b.scene().tasks().size();

    spawner.SpawnCombo({}, true);
    EXPECT_EQ(b.count("FriendlyStickman"), 0);
    EXPECT_EQ(b.scene().tasks().size(), tasksBefore);

    // The same cell listed twice (a row and a diagonal at once), and an entry whose cell has been removed.
    host::Ref<game::Cell> gone = b.wall->Cells[8];
    b.scene().destroy(b.cell(8).entity());
    b.world.step();
    ASSERT_FALSE(gone);
    spawner.SpawnCombo({b.wall->Cells[4], b.wall->Cells[4], gone}, false);
    EXPECT_EQ(b.count("EnemyStickman"), 4);  // 3 for the multiplier entry, 1 for the second entry
    int onCell = 0;
    for (host::Entity* e : b.spawned("EnemyStickman"))
        onCell += host::approximatelyEqual(e->position(), b.cellPosition(4) + b.spawnOffset) ? 1 : 0;
    EXPECT_GE(onCell, 2);  // one base stickman per entry
    EXPECT_FALSE(b.cell(4).multi);
    EXPECT_EQ(b.scene().tasks().size(), tasksBefore + 1);  // one replacement for one paid multiplier
    b.world.step(70);
    EXPECT_EQ(multiplierCells(b), 1);
    EXPECT_TRUE(b.world.errors().empty());
}

}  // namespace
