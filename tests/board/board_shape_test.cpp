// The board's shape rule: a square board, a cell holder with exactly L x R children that all carry a Cell, and
// at least nine badge meshes. Checked on the built scene before it starts.
#include "board/board_shape.h"

#include <gtest/gtest.h>

#include "support/board_level.h"

namespace {

// One board to build and the errors it must give. The child count is separate from lines and rows
// so that a case can make them disagree.
struct ShapeCase {
    const char* name;
    int lines, rows, children, meshes;
    int childWithoutCell;               ///< -1: every child has a Cell.
    // Empty for a sound board.
    std::vector<std::string> expected;  ///< One substring per expected error, in order.
};
// Lets GoogleTest print a failing case by its name instead of dumping the struct's bytes; it has
// to share the struct's namespace to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const ShapeCase& c) { return os << c.name; }

class BoardShape : public ::testing::TestWithParam<ShapeCase> {};

// Builds the case's board in memory and passes the scene to the check without stepping the world.
TEST_P(BoardShape, ReportsWhichRuleAndWhatWasFound) {
    const ShapeCase& c = GetParam();
    boardtest::registerAll();
    host::TestWorld world;
    host::Scene& s = world.resetScene("Shape");
    host::Entity& camera = s.createEntity("Main Camera");
    s.setMainCamera(host::Ref<host::Entity>(camera));
    host::Entity& wallEntity = s.createEntity("Wall");
    auto& wall = wallEntity.addComponent<game::Wall>();
    wall.NumberOfLines = c.lines;
    wall.NumberOfRows = c.rows;
    for (int i = 0; i < c.meshes; ++i) wall.MultiplierMeshes.push_back(std::make_shared<host::Mesh>());
    host::Entity& holder = s.createEntity("Cells", &wallEntity);
    for (int i = 0; i < c.children; ++i) {
        // The index goes into the name, which the expected messages quote: child 4 is 'Cell 4'.
        host::Entity& cell = s.createEntity("Cell " + std::to_string(i), &holder);
        // With -1 the test holds for every index, so no child is left bare.
        if (i != c.childWithoutCell) cell.addComponent<game::Cell>();
    }
    auto& level = camera.addComponent<game::LevelManager>();
    level.Wall = host::Ref<host::Entity>(wallEntity);
    level.CellHolder = host::Ref<host::Entity>(holder);

    const std::vector<game::BoardShapeError> errors = game::checkBoardShape(s);
    // Must stop the test on a mismatch, because the loop below indexes the expected list by error
    // number and a surplus error would read past its end.
    ASSERT_EQ(errors.size(), c.expected.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        // A substring is enough, so a case can give just the part that tells its error apart, such
        // as "= 4 children; found 5".
        EXPECT_NE(errors[i].text().find(c.expected[i]), std::string::npos) << errors[i].text();
        EXPECT_TRUE(errors[i].component) << "names the component to place the message";
    }
}

// SoundOneByOne has 10 meshes, which shows that nine is a minimum and not an exact count.
// EverythingWrong breaks each rule at once: 2 x 3 needs 6 children but gets 4, child 0 has no Cell
// and there are no meshes, so four errors must come back in this order. The last argument turns
// the case name into the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, BoardShape,
    ::testing::Values(
        ShapeCase{"Sound", 3, 3, 9, 9, -1, {}}, ShapeCase{"SoundOneByOne", 1, 1, 1, 10, -1, {}},
        ShapeCase{"NotSquare",
                  3,
                  4,
                  12,
                  9,
                  -1,
                  {"Wall.NumberOfLines: the board must be square (NumberOfLines equal to NumberOfRows) on 'Wall'; "
                   "found 3 lines and 4 rows"}},
        ShapeCase{"TooFewCells",
                  3,
                  3,
                  8,
                  9,
                  -1,
                  {"LevelManager.CellHolder: the cell holder 'Cells' must have "
                   "NumberOfLines x NumberOfRows = 3 x 3 = 9 children; found 8"}},
        ShapeCase{"TooManyCells", 2, 2, 5, 9, -1, {"= 4 children; found 5"}},
        ShapeCase{"ChildWithoutCell",
                  3,
                  3,
                  9,
                  9,
                  4,
                  {"LevelManager.CellHolder: every child of the cell holder "
                   "'Cells' must carry a Cell; child 4 'Cell 4' has none"}},
        ShapeCase{"TooFewMeshes",
                  3,
                  3,
                  9,
                  5,
                  -1,
                  {"Wall.MultiplierMeshes: at least 9 entries expected (entry 0 for no multiplier, entries 1 to 8 "
                   "for multipliers 2 to 9) on 'Wall'; found 5"}},
        ShapeCase{"EverythingWrong",
                  2,
                  3,
                  4,
                  0,
                  0,
                  {"found 2 lines and 3 rows", "MultiplierMeshes", "= 6 children; found 4", "child 0 'Cell 0'"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
