// The bot's planner: which board it prefers (a blue combo over blocking red over extending blue), where a shape's
// blocks fall for an anchor, and what a blue shape paints on its flight to a waiting ghost.
#include "autoplay/planner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::autoplay::BlockOffset;
using game::autoplay::Board;
using game::autoplay::Box;
using game::autoplay::FlightModel;
using game::autoplay::Landing;
using game::autoplay::Paint;

/// A board from text, one character per cell in board order: '.' blank, 'b' blue, 'r' red.
Board board(int size, const std::string& cells) {
    Board b = Board::square(size);
    for (std::size_t i = 0; i < cells.size(); ++i)
        b.paint[i] = cells[i] == 'b' ? Paint::Friendly : cells[i] == 'r' ? Paint::Enemy : Paint::Blank;
    return b;
}

/// The single cell blue paints best.
int bestSingleCell(const Board& b) {
    std::vector<std::vector<int>> singles;
    for (int c = 0; c < b.size * b.size; ++c)
        if (b.paint[static_cast<std::size_t>(c)] == Paint::Friendly)
            singles.push_back({});  // painting blue over blue changes nothing; keeps indexes aligned
        else
            singles.push_back({c});
    const std::vector<double> values = game::autoplay::placementValues(b, singles);
    int best = 0;
    for (int c = 1; c < static_cast<int>(values.size()); ++c)
        if (values[static_cast<std::size_t>(c)] > values[static_cast<std::size_t>(best)]) best = c;
    return best;
}

TEST(Planner, CompletesBlueFirstThenBlocksRedThenExtendsBlue) {
    struct Case {
        const char* why;
        int size;
        const char* cells;
        int best;
    };
    const Case cases[] = {
        // Blue's line 0 lacks cell 2; red's line 2 lacks cell 8: completing wins over blocking.
        {"a blue combo beats blocking", 3, "bb.r..rr.", 2},
        // Nothing blue to complete; red's row 0 (0, 3, 6) lacks cell 6. Blue paint flips red cells, so flipping
        // cell 0 blocks the row and frees blue's line 0 as well.
        {"blocking a nearly complete red group", 3, "r.br.....", 0},
        // A 4 x 4 board: red's line 1 lacks cell 7; blue's line 3 lacks cells 14 and 15. Flipping cell 5 blocks
        // the line and extends blue's row 1 (1, 5, 9, 13).
        {"blocking beats extending", 4, "....rrr.....bb..", 5},
        // Extending the blue diagonal through the centre over a corner that only starts groups.
        {"extending through the most groups", 3, "b........", 4},
        // Line 0 holds red, so it is no combo for blue; row 0 (0, 3, 6) is.
        {"a group with red in it pays nothing", 3, "br.b.....", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(bestSingleCell(board(c.size, c.cells)), c.best) << c.why;
}

TEST(Planner, MultipliersMakeAComboWorthMore) {
    Board plain = board(3, "bb.bb....");
    Board multiplied = plain;
    multiplied.stickmen[1] = 5;  // line 0 now drops 7 stickmen
    // Cell 2 completes line 0 (through the multiplier), cell 5 line 1 (not through it).
    const std::vector<std::vector<int>> choices = {{2}, {5}};
    const std::vector<double> m = game::autoplay::placementValues(multiplied, choices);
    const std::vector<double> p = game::autoplay::placementValues(plain, choices);
    EXPECT_GT(m[0], p[0]);
    EXPECT_DOUBLE_EQ(m[1], p[1]);
}

TEST(Planner, CoveredCellsStayOnTheBoardAndCountOnce) {
    const std::vector<BlockOffset> corner = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
    EXPECT_EQ(game::autoplay::coveredCells(3, 0, corner), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(game::autoplay::coveredCells(3, 8, corner), (std::vector<int>{8}));     // the others fall off
    EXPECT_EQ(game::autoplay::coveredCells(3, 5, corner), (std::vector<int>{5, 8}));  // row 3 would wrap
    EXPECT_TRUE(game::autoplay::coveredCells(3, 9, corner).empty());
}

/// A 3 x 3 wall like the shipped levels': cells one unit apart at z = 0, rows along +x, lines down -y, thin
/// triggers slightly smaller than the pitch; the ghost's trigger just in front of it.
FlightModel wallModel() {
    FlightModel m;
    for (int line = 0; line < 3; ++line)
        for (int row = 0; row < 3; ++row) {
            const host::Vec3 at{static_cast<float>(row), -static_cast<float>(line), 0};
            m.cellPositions.push_back(at);
            m.cells.push_back(Box{at, {0.475f, 0.475f, 0.1f}});
        }
    m.ghostTriggers.push_back(Box{{0, 0, -0.3f}, {0.15f, 0.15f, 0.3f}});
    return m;
}

TEST(Planner, AShapeComingHeadOnLandsOnTheGhostsCellAndPaintsItsBlocks) {
    FlightModel m = wallModel();
    const host::Vec3 ghost{1, -1, -0.3f};
    m.spawn = {1, -1, -6};
    const std::vector<host::Vec3> domino = {{0, 0, 0}, {1, 0, 0}};
    const Landing landing = game::autoplay::simulateLanding(m, ghost, domino);
    EXPECT_EQ(landing.cell, 4);
    EXPECT_EQ(landing.painted, (std::vector<int>{4, 5}));
}

TEST(Planner, AShapeFromTheSideArrivesEarlyAndSweepsTheCellsOnItsWay) {
    // From far up and left the shape touches the ghost's trigger while still up-left of it: it lands on the
    // cell nearest that point and paints what its blocks cross as they slide there.
    FlightModel m = wallModel();
    const host::Vec3 ghost{2, -2, -0.3f};
    m.spawn = {-3, 3, -5};
    const Landing landing = game::autoplay::simulateLanding(m, ghost, {{0, 0, 0}});
    ASSERT_GE(landing.cell, 0);
    EXPECT_NE(landing.cell, 8);
    EXPECT_GT(landing.painted.size(), 1u);
    // A ghost whose trigger the shape never meets gives no landing.
    m.ghostTriggers = {Box{{5, 5, 5}, {0.1f, 0.1f, 0.1f}}};
    EXPECT_EQ(game::autoplay::simulateLanding(m, ghost, {{0, 0, 0}}).cell, -1);
}

}  // namespace
