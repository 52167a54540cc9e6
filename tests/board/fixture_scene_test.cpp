// The board fixture scene loaded from YAML: it is sound, a block dragged with the keyboard paints cells, and a
// completed line pays out; edited copies of it break each part of the board's shape rule.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/board_shape.h"
#include "fixtures/register.h"
#include "fixtures/test_paint_block.h"
#include "host/content/content.h"
#include "host/content/library.h"
#include "support/board_level.h"

namespace {

const std::string kFixtureDir = std::string(WALLCLASH_FIXTURES_DIR) + "/board";
const std::string kScene = kFixtureDir + "/wall_3x3.yaml";

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the fixture no longer contains: " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> shapeErrors(const host::Scene& scene) {
    std::vector<std::string> out;
    for (const game::BoardShapeError& e : game::checkBoardShape(scene)) out.push_back(e.text());
    return out;
}

TEST(BoardFixture, DraggingTheBlockPaintsAndPaysALine) {
    game::registerFixtureComponents();  // the fixture paints with a TestPaintBlock
    host::TestWorld world;
    world.physics().fixedStep = world.frameDelta;
    host::content::Library library(kFixtureDir);
    host::Scene& scene = world.resetScene("wall_3x3");
    std::vector<std::string> errors;
    ASSERT_TRUE(host::content::loadSceneFile(kScene, scene, errors, library)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(shapeErrors(scene).empty());
    scene.start();
    world.step(1);
    game::LevelManager& level = *scene.mainCamera()->getComponent<game::LevelManager>();
    level.StartLevel();

    // Hold D: the block slides from cell 0 over cells 1 and 2 (1.2 units apart) at 3 units per second.
    world.input().held.set(static_cast<std::size_t>(host::Key::D));
    int frames = 0;
    auto countStickmen = [&] {
        int n = 0;
        for (auto& e : scene.roots()) n += e->name() == "Stickman" && !e->destroyed();
        return n;
    };
    while (countStickmen() == 0 && frames < 120) {
        world.step(1);
        ++frames;
    }
    world.input().held.reset();
    EXPECT_GE(countStickmen(), 3) << "line 0 paid out after " << frames << " frames";
    // The half-unit block touches cell 2 (its left edge at x = 1.9) once its centre passes x = 1.65: 0.55 s.
    EXPECT_NEAR(frames, 34, 3);
    EXPECT_FALSE(level.Wall->getComponent<game::Wall>()->Cells[0]->colored);

    // Space switches the block to the enemy side: the cell under it turns enemy-coloured.
    world.input().press(host::Key::Space);
    world.step(1);
    host::Entity& block = *scene.findPath("Block");
    EXPECT_EQ(block.tag(), "Enemy");
    world.input().held.set(static_cast<std::size_t>(host::Key::S));
    world.step(30);
    world.input().held.reset();
    EXPECT_TRUE(level.Wall->getComponent<game::Wall>()->Cells[5]->colored);
    EXPECT_FALSE(level.Wall->getComponent<game::Wall>()->Cells[5]->friendly);
    EXPECT_TRUE(world.errors().empty()) << ::testing::PrintToString(world.errors());
}

TEST(BoardFixture, EditedCopiesBreakTheShapeRule) {
    struct Case {
        const char* name;
        std::string from, to;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"CellMissing",
         "          - { template: templates/cell, name: Cell 8, position: [2.4, -2.4, 0] }\n",
         "",
         {"LevelManager.CellHolder: the cell holder 'Cells' must have NumberOfLines x NumberOfRows = 3 x 3 = 9 "
          "children; found 8"}},
        {"NotSquare",
         "NumberOfRows: 3",
         "NumberOfRows: 4",
         {"= 3 x 4 = 12 children; found 9",
          "Wall.NumberOfLines: the board must be square (NumberOfLines equal to NumberOfRows) on 'Wall'; found 3 "
          "lines and 4 rows"}},
        {"ShortMeshList", ", mesh/badge-8, mesh/badge-9]", "]", {"Wall.MultiplierMeshes: at least 9 entries"}},
    };
    game::registerFixtureComponents();  // the fixture paints with a TestPaintBlock
    const std::string original = readFile(kScene);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::TestWorld world;
        host::content::Library library(kFixtureDir);
        host::Scene& scene = world.resetScene(c.name);
        host::content::Errors loadErrors;
        // The loader runs the shape rule: the scene does not load, and each broken rule is one located error.
        EXPECT_FALSE(
            host::content::loadSceneText(replaced(original, c.from, c.to), c.name, scene, loadErrors, library));
        const std::vector<std::string> found = host::content::errorLines(loadErrors);
        ASSERT_EQ(found.size(), c.expected.size()) << ::testing::PrintToString(found);
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].rfind(std::string(c.name) + ":", 0), 0u) << found[i];  // FILE:LINE:COLUMN: first
            EXPECT_NE(found[i].find(c.expected[i]), std::string::npos) << found[i];
        }
    }
}

}  // namespace
