// Multiplier cells: placement when the level starts (at once or after the wait), the retry on a board with no
// blank plain cell, the badge for each amount, and the payout that releases that many stickmen and replaces it.
#include <gtest/gtest.h>

#include <set>

#include "support/board_level.h"

namespace {

using boardtest::BoardLevel;
using boardtest::BoardOptions;

std::vector<int> multiplierCells(BoardLevel& b) {
    std::vector<int> out;
    for (std::size_t i = 0; i < b.wall->Cells.size(); ++i)
        if (b.wall->Cells[i]->multi) out.push_back(static_cast<int>(i));
    return out;
}

/// Frames of 1/60 s in `seconds`, rounded to the nearest frame.
int framesIn(float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }

TEST(MultiplierPlacement, OnStartOrAfterTheWait) {
    struct Case {
        const char* name;
        int count;
        bool onStart;
        int placedOnFirstFrame;
    };
    for (const Case& c :
         {Case{"NoneAtAll", 0, true, 0}, Case{"ThreeAtOnce", 3, true, 3}, Case{"ThreeAfterTheWait", 3, false, 0}}) {
        SCOPED_TRACE(c.name);
        BoardOptions o;
        o.multipliers = c.count;
        o.multipliersOnStart = c.onStart;
        o.multiplierDelay = 0.5f;
        o.started = false;
        BoardLevel b(o);
        b.world.step(5);
        EXPECT_TRUE(multiplierCells(b).empty()) << "nothing is placed before the level starts";

        b.start();
        b.world.step(1);
        EXPECT_EQ(multiplierCells(b).size(), static_cast<std::size_t>(c.placedOnFirstFrame));
        b.world.step(framesIn(0.5f) - 2);
        EXPECT_EQ(multiplierCells(b).size(), static_cast<std::size_t>(c.placedOnFirstFrame));
        b.world.step(3);
        EXPECT_EQ(multiplierCells(b).size(), static_cast<std::size_t>(c.count)) << "all of them, on different cells";
        b.world.step(framesIn(2.0f));
        EXPECT_EQ(multiplierCells(b).size(), static_cast<std::size_t>(c.count)) << "and no more";

        // The combo check runs every frame after the start, multipliers or not.
        b.paintCells({3, 4, 5}, "Enemy");
        EXPECT_EQ(b.stickmanCells(false).size(), 3u);
    }
}

// Every amount from 2 to 9 shows badge mesh amount - 1, shows the curtain and fires the badge's "TurnOn".
TEST(MultiplierPlacement, BadgeShowsItsAmount) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 40 && seen.size() < 8; ++seed) {
        BoardOptions o;
        o.multipliers = 9;
        o.seed = seed;
        BoardLevel b(o);
        b.world.step(1);
        ASSERT_EQ(multiplierCells(b).size(), 9u);
        for (const host::Ref<game::Cell>& ref : b.wall->Cells) {
            const game::Cell& cell = *ref;
            ASSERT_GE(cell.multiplyAmount, 2);
            ASSERT_LE(cell.multiplyAmount, 9);
            seen.insert(cell.multiplyAmount);
            const host::Entity& badge = *cell.entity().child(0);
            EXPECT_EQ(badge.getComponent<host::MeshFilter>()->mesh,
                      b.meshes[static_cast<std::size_t>(cell.multiplyAmount - 1)]);
            EXPECT_TRUE(badge.getComponent<host::Animator>()->isTriggerSet("TurnOn"));
            EXPECT_TRUE(cell.entity().child(1)->activeSelf());
        }
    }
    EXPECT_EQ(seen.size(), 8u) << "every amount from 2 to 9 comes up";
}

// A multiplier of amount m on a completed line releases m stickmen there (the base one and m - 1 beside it),
// turns the cell plain again and places a replacement on a blank cell after the wait.
TEST(MultiplierPayout, AmountsTwoToNine) {
    for (int amount = 2; amount <= 9; ++amount) {
        SCOPED_TRACE(amount);
        BoardOptions o;
        o.multiplierDelay = 0.5f;
        BoardLevel b(o);
        game::Cell& cell = b.cell(1);
        cell.multi = true;
        cell.multiplyAmount = amount;

        b.paintCells({0, 1, 2}, "Friendly");
        EXPECT_EQ(b.count("FriendlyStickman"), 2 + amount);
        const host::Vec3 base = b.cellPosition(1) + b.spawnOffset;
        int extras = 0;
        for (host::Entity* s : b.spawned("FriendlyStickman")) {
            const host::Vec3 d = s->position() - base;
            if (host::approximatelyEqual(s->position(), b.cellPosition(0) + b.spawnOffset) ||
                host::approximatelyEqual(s->position(), b.cellPosition(2) + b.spawnOffset))
                continue;
            EXPECT_NEAR(d.z, 0.0f, 1e-5f);
            EXPECT_GE(d.x, -3.0f);
            EXPECT_LE(d.x, 2.0f);
            EXPECT_GE(d.y, 0.0f);
            EXPECT_LE(d.y, 2.0f);
            ++extras;
        }
        EXPECT_EQ(extras, amount);
        EXPECT_FALSE(cell.multi);
        EXPECT_EQ(cell.entity().child(0)->getComponent<host::MeshFilter>()->mesh, b.meshes[0]);
        EXPECT_FALSE(cell.entity().child(1)->activeSelf());
        EXPECT_TRUE(multiplierCells(b).empty());

        b.world.step(framesIn(0.5f) + 1);
        const std::vector<int> replaced = multiplierCells(b);
        ASSERT_EQ(replaced.size(), 1u) << "one replacement per paid multiplier";
        EXPECT_FALSE(b.cell(replaced[0]).colored);
    }
}

// A multiplier cell listed twice (row and line through it) pays its multiplier at its first entry only.
TEST(MultiplierPayout, CellPaidTwicePaysItsMultiplierOnce) {
    BoardLevel b;
    game::Cell& corner = b.cell(0);
    corner.multi = true;
    corner.multiplyAmount = 4;
    b.paintCells({0, 1, 2, 3, 6}, "Friendly");
    // Row 0 and line 0: six entries, cell 0 twice; its multiplier adds three more at its first entry.
    EXPECT_EQ(b.count("FriendlyStickman"), 6 + 3);
    EXPECT_FALSE(corner.multi);
}

// With every cell painted (and no combo) no cell qualifies: the placement waits and tries again until a combo
// has blanked some cells, then lands on one of them.
TEST(MultiplierPlacement, FullBoardRetriesUntilACellIsBlank) {
    BoardOptions o;
    o.multipliers = 1;
    o.multiplierDelay = 0.25f;
    o.started = false;
    BoardLevel b(o);
    // F E F / E F E / E F E completes no line, row or diagonal.
    b.paintCells({0, 2, 4, 7}, "Friendly");
    b.paintCells({1, 3, 5, 6, 8}, "Enemy");
    b.start();
    b.world.step(framesIn(1.0f));
    EXPECT_TRUE(multiplierCells(b).empty());
    EXPECT_EQ(b.count("FriendlyStickman") + b.count("EnemyStickman"), 0);

    b.paintCells({1}, "Friendly");  // line 0 and row 1 are now friendly: paid and blanked
    ASSERT_EQ(b.stickmanCells(true), (std::vector<int>{0, 1, 2, 1, 4, 7}));
    b.world.step(framesIn(0.25f) + 1);
    const std::vector<int> placed = multiplierCells(b);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FALSE(b.cell(placed[0]).colored) << "placed on painted cell " << placed[0];
}

}  // namespace
