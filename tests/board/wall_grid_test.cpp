// The wall's cell groups: lines, rows and diagonals in board order, which is the cell holder's child order.
#include <gtest/gtest.h>

#include "support/board_level.h"

namespace {

using boardtest::BoardLevel;
using boardtest::BoardOptions;
using Groups = std::vector<std::vector<int>>;

/// Board indices of the cells of each group.
Groups indicesOf(const BoardLevel& b, const std::vector<game::CellGroup>& groups) {
    Groups out;
    for (const game::CellGroup& g : groups) {
        std::vector<int> ids;
        for (const host::Ref<game::Cell>& c : g) {
            auto it = std::find(b.wall->Cells.begin(), b.wall->Cells.end(), c);
            ids.push_back(it == b.wall->Cells.end() ? -1 : static_cast<int>(it - b.wall->Cells.begin()));
        }
        out.push_back(ids);
    }
    return out;
}

struct GridCase {
    const char* name;
    int size;
    Groups lines, rows, diagonals;
    int extraCells = 0;  ///< Children of the cell holder beyond size x size.
};
std::ostream& operator<<(std::ostream& os, const GridCase& c) { return os << c.name; }

class WallGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(WallGrid, GroupsFollowBoardOrder) {
    const GridCase& c = GetParam();
    BoardOptions o;
    o.lines = o.rows = c.size;
    o.extraCells = c.extraCells;
    BoardLevel b(o);
    ASSERT_EQ(b.wall->Cells.size(), static_cast<std::size_t>(c.size * c.size + c.extraCells));
    for (std::size_t k = 0; k < b.wall->Cells.size(); ++k)
        EXPECT_EQ(b.wall->Cells[k]->entity().siblingIndex(), k) << "Cells[" << k << "] is not child " << k;
    EXPECT_EQ(indicesOf(b, b.wall->lines()), c.lines);
    EXPECT_EQ(indicesOf(b, b.wall->rows()), c.rows);
    EXPECT_EQ(indicesOf(b, b.wall->diagonals()), c.diagonals);
    EXPECT_TRUE(b.world.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, WallGrid,
    ::testing::Values(GridCase{"ThreeByThree",
                               3,
                               {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}},
                               {{0, 3, 6}, {1, 4, 7}, {2, 5, 8}},
                               {{0, 4, 8}, {2, 4, 6}}},
                      GridCase{"FourByFour",
                               4,
                               {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}},
                               {{0, 4, 8, 12}, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}},
                               {{0, 5, 10, 15}, {3, 6, 9, 12}}},
                      GridCase{"OneByOne", 1, {{0}}, {{0}}, {{0}, {0}}},
                      // Cells after index L x R - 1 are on the board but in no group.
                      GridCase{"TwoByTwoWithExtraCells", 2, {{0, 1}, {2, 3}}, {{0, 2}, {1, 3}}, {{0, 3}, {1, 2}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The groups come from the cell holder's child order, not from where the cells stand: with the children
// shuffled, the three cells that stand in the top row in space are no line, while children 0, 1 and 2 are.
TEST(WallGridOrder, ShuffledChildrenFormGroupsByChildPosition) {
    BoardOptions o;
    o.childSlots = {4, 8, 0, 2, 6, 1, 3, 7, 5};  // child i stands at grid slot childSlots[i]
    BoardLevel b(o);
    auto childAtSlot = [&](int slot) {
        return static_cast<int>(std::find(o.childSlots.begin(), o.childSlots.end(), slot) - o.childSlots.begin());
    };

    b.paintCells({childAtSlot(0), childAtSlot(1), childAtSlot(2)}, "Friendly");  // the spatial top row
    EXPECT_EQ(b.count("FriendlyStreak"), 0);
    EXPECT_EQ(b.count("FriendlyStickman"), 0);

    b.paintCells({0, 1, 2}, "Friendly");  // line 0 in board order, scattered in space
    EXPECT_EQ(b.count("FriendlyStreak"), 1);
    EXPECT_EQ(b.stickmanCells(true), (std::vector<int>{0, 1, 2}));
}

}  // namespace
