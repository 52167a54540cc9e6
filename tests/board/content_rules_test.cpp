// Content rules at load: each scene under tests/fixtures/content/broken/rules breaks one rule that would only
// show while playing (a cell without its badge, a camera that draws nothing, ...); the loader reports exactly
// that one error, at its line, and the scene never starts. The rig that every fixture places loads and plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game_components.h"
#include "host/content/content.h"
#include "host/core/world.h"

namespace {

const std::string kFixtures = WALLCLASH_FIXTURES_DIR "/content";

/// Messages name files from the current folder: run from the fixtures, they read "broken/rules/...".
class FromFixtureFolder : public ::testing::Environment {
public:
    void SetUp() override {
        std::filesystem::current_path(kFixtures);
        game::registerAllComponents();
    }
};
[[maybe_unused]] ::testing::Environment* const kFromFixtureFolder =
    ::testing::AddGlobalTestEnvironment(new FromFixtureFolder);

struct Case {
    const char* scene;
    const char* expected;
};

const Case kCases[] = {
    {"cell-without-parts",
     "11:15: Cell: a cell needs its badge (child 0, with a MeshFilter and an Animator) and its curtain (child 1); "
     "'Bare Cell' has no children"},
    {"enemy-ghost-missing",
     "9:11: LevelManager.EnemyGhost: an entity with an EnemyGhost (cells ask it for a target) or a Ghost with Friendly "
     "false (a second player steers it); 'Confetti' has neither"},
    {"streak-without-script",
     "9:52: Wall.FriendlyLineComboParticleSystem: a template whose root carries a LineComboParticleScript; "
     "'templates/streak-bare' has none on its root 'Streak'"},
    {"camera-without-camera", "2:13: Scene.mainCamera: an entity with a Camera to draw the scene; 'Wall' has none"},
    {"no-camera", "1:1: Scene.mainCamera: the entity with the Camera that draws the scene; none is named"},
    {"zero-scale", "7:22: Entity.scale: a scale without a zero axis, got [1, 0, 1]"},
    {"lines-not-whole", "9:34: Wall.NumberOfLines: a whole number from 1 to 10, got '3.5'"},
    {"board-too-large", "9:33: Wall.NumberOfRows: a whole number from 1 to 10, got '11'"},
    {"too-many-multipliers",
     "9:11: Wall.NumberOfMultipliers: at most one multiplier per cell: the board has 1 cell, the wall asks for "
     "2147483647"},
    {"dummy-without-script",
     "9:47: Wall.EnemyReplacedDummyStickman: a template whose root carries a ReplacedDummyStickman; "
     "'templates/stickman' has none on its root 'Stickman'"},
    {"dummy-bone-without-body",
     "9:7: ReplacedDummyStickman: every bone collider below a ragdoll stickman needs a Rigidbody on its entity or "
     "above (the ragdoll moves the bones' bodies); 'Torso' has none"},
    {"mesh-typo",
     "9:27: MeshFilter.mesh: a built-in mesh (mesh/cube, mesh/plane, mesh/quad, mesh/sphere, mesh/capsule, "
     "mesh/cylinder, mesh/badge-0, mesh/badge-1, mesh/badge-2, mesh/badge-3, mesh/badge-4, mesh/badge-5, "
     "mesh/badge-6, mesh/badge-7, mesh/badge-8, mesh/badge-9), got 'mesh/cubee'"},
};

class BrokenScene : public ::testing::TestWithParam<Case> {};

TEST_P(BrokenScene, GivesOneErrorAtItsLineAndNeverStarts) {
    const Case& c = GetParam();
    const std::string file = std::string("broken/rules/scenes/") + c.scene + ".yaml";
    host::TestWorld world;
    world.setSceneSource(host::content::makeFileSource(file, "broken/rules"));
    EXPECT_FALSE(world.loadScene(0));
    EXPECT_EQ(world.errors(), std::vector<std::string>{file + ":" + c.expected});
    world.step(2);  // the frame loop goes on over the empty scene
    EXPECT_EQ(world.scene().entityCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ContentRules, BrokenScene, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.scene;
    for (char& ch : name)
        if (ch == '-') ch = '_';
    return name;
});

// A cell template that fails (a material with no entry, a texture that does not decode) leaves a stand-in on the
// board: the template's or the material's error is the one line, not the rules about cells that then find none.
TEST(ContentRules, AnAssetThatFailsIsReportedAloneNotThroughTheRulesThatReadIt) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        const char* file;  // edited in a copy of the rig
        const char* from;
        const char* to;
        std::string expected;  // the end of the one error line, after the copy's folder
    } cases[] = {
        {"no material entry", "templates/cell.yaml", "materials/blank", "materials/gone",
         "templates/cell.yaml:5:29: MeshRenderer.material: no entry 'gone' in '{dir}/materials.yaml'"},
        {"broken texture", "materials.yaml", "blank: { color", "blank: { texture: broken.png, color",
         "templates/cell.yaml:5:29: MeshRenderer.material: {dir}/materials.yaml:2:19: texture: '{dir}/broken.png' is "
         "not a picture stb can read (unknown image type)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = fs::path(::testing::TempDir()) / "rules-broken-asset";
        fs::remove_all(dir);
        fs::copy("broken/rules", dir, fs::copy_options::recursive);
        std::ofstream(dir / "broken.png") << "not a PNG at all";
        std::ifstream in(dir / c.file);
        std::stringstream text;
        text << in.rdbuf();
        std::string edited = text.str();
        edited.replace(edited.find(c.from), std::strlen(c.from), c.to);
        std::ofstream(dir / c.file) << edited;
        host::TestWorld world;
        world.setSceneSource(host::content::makeFileSource((dir / "scenes/level.yaml").string(), dir.string()));
        EXPECT_FALSE(world.loadScene(0));
        std::string expected = c.expected;
        for (std::size_t at; (at = expected.find("{dir}")) != std::string::npos;) expected.replace(at, 5, dir.string());
        ASSERT_EQ(world.errors().size(), 1u) << ::testing::PrintToString(world.errors());
        EXPECT_THAT(world.errors()[0], ::testing::EndsWith(expected));
        fs::remove_all(dir);
    }
}

TEST(ContentRules, TheRigWithItsCellLoadsAndPlays) {
    host::TestWorld world;
    world.setSceneSource(host::content::makeBuildSource("broken/rules"));
    ASSERT_TRUE(world.loadScene(0)) << ::testing::PrintToString(world.errors());
    world.step(30);
    EXPECT_TRUE(world.errors().empty()) << ::testing::PrintToString(world.errors());
    std::ostringstream out;
    EXPECT_EQ(host::content::checkAll("broken/rules", out), 0) << out.str();
}

}  // namespace
