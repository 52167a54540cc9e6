// The enemy marker on a board built in code: each target-picking method on a prepared board, the neighbour
// rule's fixed multiples, the bounded redraw, the configuration error line, and the glide with its offset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "support/board_level.h"

namespace {

using boardtest::BoardLevel;
using boardtest::BoardOptions;

void paintEnemy(BoardLevel& b, const std::vector<int>& cells) {
    for (int i : cells) {
        b.cell(i).colored = true;
        b.cell(i).friendly = false;
    }
}

/// The cells the marker aims at over many picks.
std::set<int> picks(BoardLevel& b, int method, int times = 400) {
    game::EnemyGhost& marker = *b.enemyGhost;
    marker.TargetPickingMethod = method;
    std::set<int> out;
    for (int n = 0; n < times; ++n) {
        marker.PickTargetMethod();
        const host::Vec3 t = marker.currentTarget();
        for (std::size_t i = 0; i < b.wall->Cells.size(); ++i)
            if (host::approximatelyEqual(t, b.cellPosition(static_cast<int>(i)))) out.insert(static_cast<int>(i));
    }
    return out;
}

std::set<int> all(int n) {
    std::set<int> s;
    for (int i = 0; i < n; ++i) s.insert(i);
    return s;
}
std::set<int> allBut(int n, const std::vector<int>& except) {
    std::set<int> s = all(n);
    for (int i : except) s.erase(i);
    return s;
}

struct MethodCase {
    const char* name;
    int size;  ///< lines = rows
    std::vector<int> enemy;
    int method;
    std::set<int> expected;  ///< Exactly the cells that come up.
};
std::ostream& operator<<(std::ostream& os, const MethodCase& c) { return os << c.name; }

class EnemyMethods : public ::testing::TestWithParam<MethodCase> {};

TEST_P(EnemyMethods, ChooseAmongExactlyTheseCells) {
    const MethodCase& c = GetParam();
    BoardOptions o;
    o.lines = o.rows = c.size;
    o.started = false;
    BoardLevel b(o);
    paintEnemy(b, c.enemy);
    EXPECT_EQ(picks(b, c.method), c.expected);
    EXPECT_TRUE(b.world.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, EnemyMethods,
    ::testing::Values(
        MethodCase{"RandomBlank", 3, {}, 1, all(9)}, MethodCase{"RandomIgnoresPaint", 3, {0, 4}, 1, all(9)},
        MethodCase{"NotEnemyBlank", 3, {}, 2, all(9)}, MethodCase{"NotEnemy", 3, {0, 4, 8}, 2, allBut(9, {0, 4, 8})},
        MethodCase{"NotEnemyAllEnemyFallsBack", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2, all(9)},
        MethodCase{"NeighbourBlankFallsBack", 3, {}, 3, all(9)},
        MethodCase{"NeighbourAllEnemyFallsBack", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3, all(9)},
        MethodCase{"NeighbourOfCentre", 3, {4}, 3, {1, 3, 5, 7}}, MethodCase{"NeighbourNoDiagonal", 3, {0}, 3, {1, 3}},
        MethodCase{"NeighbourNoWrapAtLineEnd", 3, {2}, 3, {1, 5}},
        MethodCase{"NeighbourNoWrapAtLineStart", 3, {3}, 3, {0, 4, 6}},
        MethodCase{"OnlyOneQualifies", 3, {1, 2, 3, 4, 5, 6, 7, 8}, 3, {0}},
        MethodCase{"FourLinesNoWrap", 4, {7}, 3, {3, 6, 11}},
        // The fixed multiples 0, R, 2R, 3R: on a 5 x 5 board index 20 counts 19 as its left neighbour, while
        // 19 does not count 20 (20 = 4R) as its right one.
        MethodCase{"FiveByFiveTwentySeesNineteen", 5, {19}, 3, {14, 18, 20, 24}},
        MethodCase{"FiveByFiveNineteenMissesTwenty", 5, {20}, 3, {15, 21}},
        MethodCase{"MethodFiveNeverPicksEnemyCells", 3, {4}, 5, {0, 1, 2, 3, 5, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

/// The "drawn" and "ran" fields of the marker's traced picks.
std::multiset<std::string> tracedMethods(BoardLevel& b, const char* field) {
    b.world.trace().flush();
    std::multiset<std::string> out;
    for (const auto& e : testing_support::eventsOf(testing_support::readTrace(b.tracePath), "enemy_target"))
        if (e["method"] != "1") out.insert(e[field]);  // the level's own first pick used method 1
    return out;
}

// Method 4 draws each of methods 1 to 3; method 5 draws only 2 and 3, and method 1 then runs only as method 3's
// fallback on a blank board.
TEST(EnemyMethodDraws, FourDrawsAllThreeFiveOnlyTwoAndThree) {
    for (int method : {4, 5}) {
        SCOPED_TRACE(method);
        BoardOptions o;
        o.started = false;
        BoardLevel b(o);
        picks(b, method, 300);
        const std::multiset<std::string> drawn = tracedMethods(b, "drawn");
        const std::multiset<std::string> ran = tracedMethods(b, "ran");
        EXPECT_EQ(drawn.count("1") > 0, method == 4);
        EXPECT_GT(drawn.count("2"), 60u);
        EXPECT_GT(drawn.count("3"), 60u);
        EXPECT_EQ(ran.count("3"), 0u) << "on a blank board method 3 always falls back";
        EXPECT_EQ(ran.count("1"), drawn.count("1") + drawn.count("3"));
    }
}

// Method 3 redraws in a loop. On a list that is not a full board (here a target removed after creation) where
// no target qualifies it stops after a bounded number of draws and runs method 1; it does not hang.
TEST(EnemyMethodDraws, NeighbourMethodFallsBackOnAListThatIsNotAFullBoard) {
    BoardOptions o;
    o.started = false;
    BoardLevel b(o);
    paintEnemy(b, {0, 1, 2, 3, 4, 5, 6, 7});
    b.scene().destroy(b.cell(8).entity());
    b.world.step(1);
    b.enemyGhost->TargetPickingMethod = 3;
    b.enemyGhost->PickTargetMethod();
    EXPECT_EQ(tracedMethods(b, "ran"), (std::multiset<std::string>{"1"}));

    // A list longer than the board still finds the one cell that qualifies.
    BoardOptions extra;
    extra.started = false;
    extra.extraCells = 2;
    BoardLevel longer(extra);
    paintEnemy(longer, {0});
    EXPECT_EQ(picks(longer, 3, 200), (std::set<int>{1, 3}));
}

// 0 and 6 log the error line on every call and leave the target as it was; -1 leaves it and logs nothing.
TEST(EnemyMethodError, ZeroAndSixLogOnEachCallMinusOneIsSilent) {
    struct Case {
        int method;
        int lines;
    } cases[] = {{0, 2}, {6, 2}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        BoardLevel b;
        const host::Vec3 before = b.enemyGhost->currentTarget();
        b.enemyGhost->TargetPickingMethod = c.method;
        b.paintCells({4}, "Enemy");  // the cell asks for a new target
        b.enemyGhost->PickTargetMethod();
        EXPECT_TRUE(host::approximatelyEqual(b.enemyGhost->currentTarget(), before));
        const std::vector<std::string> expected(static_cast<std::size_t>(c.lines),
                                                "некорректно выбран метод. EnemyGhost -> TargetPickingMethod");
        EXPECT_EQ(b.world.errors(), expected);
        EXPECT_EQ(b.targetRequests(), 0);
    }
}

// The marker glides to its target at its own depth; nearer than 2 units to the player's ghost its goal moves by
// SameCellAsPlayerOffset, depth included; at exactly 2 it does not.
TEST(EnemyGlide, OffsetOnlyNearerThanTwoDepthKept) {
    struct Case {
        float distance;
        bool offset;
    } cases[] = {{1.9f, true}, {2.0f, false}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        BoardOptions o;
        o.started = false;
        BoardLevel b(o);
        game::EnemyGhost& marker = *b.enemyGhost;
        const host::Vec3 start = marker.entity().position();
        b.scene().findPath("Ghost")->setPosition(start + host::Vec3(c.distance, 0, 0));
        marker.SameCellAsPlayerOffset = {0.25f, 0.5f, -1};
        marker.Speed = 1000;  // reaches its goal in one frame
        b.world.step(1);
        const host::Vec3 t = marker.currentTarget();
        host::Vec3 goal{t.x, t.y, start.z};
        if (c.offset) goal += marker.SameCellAsPlayerOffset;
        EXPECT_TRUE(host::approximatelyEqual(marker.entity().position(), goal))
            << marker.entity().position().x << " " << marker.entity().position().y << " "
            << marker.entity().position().z;
    }
}

}  // namespace
