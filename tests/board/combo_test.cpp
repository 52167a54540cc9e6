// The combo check and payout: which groups pay, the order of the payout lists, friendly before enemy, the
// streak along each group, and the check running only once the level has started.
#include <gtest/gtest.h>

#include <map>

#include "support/board_level.h"

namespace {

using boardtest::BoardLevel;
using boardtest::BoardOptions;

struct PayoutCase {
    const char* name;
    std::vector<int> friendlyCells, enemyCells;
    int friendlyStreaks, enemyStreaks;
    std::vector<int> friendlyPayout, enemyPayout;  ///< Board index of each base stickman, in spawn order.
};
std::ostream& operator<<(std::ostream& os, const PayoutCase& c) { return os << c.name; }

class Payout : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(Payout, CompleteGroupsPayInCheckOrder) {
    const PayoutCase& c = GetParam();
    BoardLevel b;
    for (int i : c.friendlyCells) b.placeBlock(i, "Friendly");
    for (int i : c.enemyCells) b.placeBlock(i, "Enemy");
    b.world.step(1);  // the overlaps paint, then this frame's check pays

    EXPECT_EQ(b.count("FriendlyStreak"), c.friendlyStreaks);
    EXPECT_EQ(b.count("EnemyStreak"), c.enemyStreaks);
    EXPECT_EQ(b.stickmanCells(true), c.friendlyPayout);
    EXPECT_EQ(b.stickmanCells(false), c.enemyPayout);
    for (int i : c.friendlyPayout) EXPECT_EQ(b.paint(i), "blank") << "paid cell " << i;
    for (int i : c.enemyPayout) EXPECT_EQ(b.paint(i), "blank") << "paid cell " << i;

    // Paid groups are blank now: the following frames pay nothing more.
    b.clearBlocks();
    b.world.step(2);
    EXPECT_EQ(b.stickmanCells(true).size(), c.friendlyPayout.size());
    EXPECT_EQ(b.stickmanCells(false).size(), c.enemyPayout.size());
    EXPECT_TRUE(b.world.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Payout,
    ::testing::Values(PayoutCase{"LineZero", {0, 1, 2}, {}, 1, 0, {0, 1, 2}, {}},
                      // Row 0 is checked before line 0, so cell 0 is paid twice and row 0 comes first.
                      PayoutCase{"RowAndLineShareACell", {0, 1, 2, 3, 6}, {}, 2, 0, {0, 3, 6, 0, 1, 2}, {}},
                      PayoutCase{"WholeBoard",
                                 {0, 1, 2, 3, 4, 5, 6, 7, 8},
                                 {},
                                 8,
                                 0,
                                 {0, 3, 6, 0, 1, 2, 1, 4, 7, 3, 4, 5, 2, 5, 8, 6, 7, 8, 0, 4, 8, 2, 4, 6},
                                 {}},
                      PayoutCase{"MixedGroupIsNoCombo", {0, 1}, {2}, 0, 0, {}, {}},
                      PayoutCase{"BlankCellIsNoCombo", {0, 1, 4, 5}, {}, 0, 0, {}, {}},
                      PayoutCase{"EnemyDiagonal", {}, {2, 4, 6}, 0, 1, {}, {2, 4, 6}},
                      PayoutCase{"BothSidesInOneCheck", {6, 7, 8}, {0, 1, 2}, 1, 1, {6, 7, 8}, {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PayoutOrder, FriendlyPaidBeforeEnemy) {
    BoardLevel b;
    for (int i : {0, 1, 2}) b.placeBlock(i, "Enemy");
    for (int i : {6, 7, 8}) b.placeBlock(i, "Friendly");
    b.world.step(1);
    std::vector<std::string> order;
    for (auto& e : b.scene().roots())
        if (e->name() == "FriendlyStickman" || e->name() == "EnemyStickman") order.push_back(e->name());
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order, (std::vector<std::string>{"FriendlyStickman", "FriendlyStickman", "FriendlyStickman",
                                               "EnemyStickman", "EnemyStickman", "EnemyStickman"}));
}

// No check before the start; from the start on every frame, the level's end included.
TEST(PayoutLevelFlow, CheckRunsFromTheStartOnAndAfterTheEnd) {
    BoardOptions o;
    o.started = false;
    BoardLevel b(o);
    b.paintCells({0, 1, 2}, "Friendly");
    b.world.step(3);
    EXPECT_EQ(b.count("FriendlyStickman"), 0);
    EXPECT_EQ(b.paint(0), "friendly");

    b.start();
    b.world.step(1);
    EXPECT_EQ(b.stickmanCells(true), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(b.paint(0), "blank");

    b.level->LevelEnded = true;
    b.level->LevelFailed = true;
    b.world.step(2);
    b.paintCells({3, 4, 5}, "Enemy");
    EXPECT_EQ(b.stickmanCells(false), (std::vector<int>{3, 4, 5}));
}

// ---- Streaks ----

TEST(Streak, FliesAlongItsGroupAndGoesOneSecondAfterArriving) {
    BoardLevel b;
    b.paintCells({0, 1, 2}, "Friendly");
    ASSERT_EQ(b.count("FriendlyStreak"), 1);
    host::Entity& streak = *b.spawned("FriendlyStreak").front();
    auto& script = *streak.getComponent<game::LineComboParticleScript>();
    const host::Vec3 start = b.cellPosition(0) + b.options.streakOffset;
    const host::Vec3 end = b.cellPosition(2) + b.options.streakOffset;
    EXPECT_TRUE(host::approximatelyEqual(script.EndPos, end));
    EXPECT_TRUE(host::approximatelyEqual(script.Dir, host::normalize(end - start)));
    EXPECT_FLOAT_EQ(script.Speed, b.options.streakSpeed);

    // The line is 3 units long at 6 units per second: within 1 unit of the end after 2 units, about 20 frames.
    int frames = 0;
    while (!script.arrived() && frames < 120) {
        b.world.step(1);
        ++frames;
    }
    ASSERT_TRUE(script.arrived());
    EXPECT_NEAR(frames, 20, 3);
    EXPECT_LT(host::distance(streak.position(), end), 1.0f);
    EXPECT_GT(host::distance(streak.position(), end), 0.8f) << "it stops where it arrives, short of the end";
    const host::Vec3 stoppedAt = streak.position();
    b.world.step(50);
    ASSERT_EQ(b.count("FriendlyStreak"), 1);
    EXPECT_TRUE(host::approximatelyEqual(streak.position(), stoppedAt));
    b.world.step(15);
    EXPECT_EQ(b.count("FriendlyStreak"), 0);
}

// Streaks that must still be removed: a 1 x 1 board's four streaks start on their end point; a streak whose end
// point is the world origin; a streak so fast that one frame carries it past its end point.
TEST(Streak, EveryStreakIsRemoved) {
    struct Case {
        const char* name;
        int size;
        float speed;
        host::Vec3 offset;
        int streaks;
    };
    for (const Case& c : {Case{"OneByOne", 1, 6.0f, {0, 0, -0.5f}, 4}, Case{"EndAtOrigin", 1, 6.0f, {0, 0, 0}, 4},
                          Case{"TooFastToLandWithinOneUnit", 3, 600.0f, {0, 0, -0.5f}, 1}}) {
        SCOPED_TRACE(c.name);
        BoardOptions o;
        o.lines = o.rows = c.size;
        o.streakSpeed = c.speed;
        o.streakOffset = c.offset;
        BoardLevel b(o);
        b.paintCells(c.size == 1 ? std::vector<int>{0} : std::vector<int>{0, 1, 2}, "Friendly");
        EXPECT_EQ(b.count("FriendlyStreak"), c.streaks);
        EXPECT_EQ(b.count("FriendlyStickman"), c.streaks * c.size);
        b.world.step(70);
        EXPECT_EQ(b.count("FriendlyStreak"), 0);
    }
}

}  // namespace
