// The shapes' scene rules through the real loader, on edited copies of the classic fixture: each broken rule
// is one error at the component's place in the file; a template short of blocks loads with a warning naming it.
#include <gtest/gtest.h>

#include "classic_level.h"

namespace {

using shapestest::ClassicLevel;
using shapestest::Edit;

// A case pairs text edits to the level file with the errors they must cause, and the parameterized
// test loads the edited copy and compares the two lists. Only loading is exercised there, since
// the rules are checked before the level could start. The closing test covers the case that still
// loads: it takes the warning from the world's log instead, then plays the level to see the
// consequence in motion.
struct RuleCase {
    const char* name;
    std::vector<Edit> edits;
    std::vector<std::string> expected;  ///< One substring per error, in order.
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the same namespace as the struct. Without it a failing case would be reported as raw bytes.
std::ostream& operator<<(std::ostream& os, const RuleCase& c) { return os << c.name; }

// Holds no state: each case builds its own level in the test body, so edits cannot leak from one
// case to another.
class SceneRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(SceneRules, EachBrokenRuleIsOneLocatedError) {
    const RuleCase& c = GetParam();
    ClassicLevel level(c.edits);
    EXPECT_FALSE(level.loaded);
    // Has to be an assertion that stops the test, because the loop below indexes both lists with
    // one counter. It also catches surplus errors, so an edit that breaks a second rule by
    // accident fails here, with all the messages printed.
    ASSERT_EQ(level.loadErrors.size(), c.expected.size()) << ::testing::PrintToString(level.loadErrors);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        // A reverse search from position 0 can match only at the very start, so 0 means the
        // message begins with the file name and anything else fails.
        EXPECT_EQ(level.loadErrors[i].rfind("classic:", 0), 0u) << level.loadErrors[i];  // FILE:LINE:COLUMN first
        // A substring is enough, which lets a case leave out the tail of a long message, as the
        // one ending in "(z -0.5" does.
        EXPECT_NE(level.loadErrors[i].find(c.expected[i]), std::string::npos) << level.loadErrors[i];
    }
}

// Must match the fixture's line character for character, since it is the text the edits look for.
// The short-template test below replaces the same line.
const std::string kShapes = "Shapes: [templates/shape-i, templates/shape-l, templates/shape-o, templates/shape-t]";

// Each edit is a text to find and its replacement; an empty replacement drops the entry. NoCells
// needs two expectations because its new holder lacks both a NumberOfLines and children, and they
// must be listed in the order reported. In the marker case the depths move from 0.6 and 0.65 to
// 0.3 and 0.5, both under 0.55. The spawn point at z 0.4 shows that distance counts on either side
// of the cells. Case names become test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneRules,
    ::testing::Values(
        RuleCase{"NoShapes",
                 {{kShapes, "Shapes: []"}},
                 {"ShapeSpawner.Shapes: at least one shape template expected; the list is empty"}},
        RuleCase{"TemplateWithoutShape",
                 {{kShapes, "Shapes: [templates/shape-i, templates/cell-stickman]"}},
                 {"ShapeSpawner.Shapes: the root of every shape template must carry a Shape; entry 1 "
                  "'templates/cell-stickman' has none"}},
        RuleCase{"GhostWithoutGhost",
                 {{"        Ghost: Ghost\n", "        Ghost: FriendlyShapeSpawnPoint\n"}},
                 {"LevelManager.Ghost: the player's ghost 'FriendlyShapeSpawnPoint' must carry a Ghost"}},
        RuleCase{"NoTurret",
                 {{"        FriendlyTurret: FriendlyTurret\n", ""}},
                 {"ShapeSpawner.FriendlyTurret: a required reference"}},
        RuleCase{"NoSpawnPoint",
                 {{"        EnemyShapeSpawnPoint: EnemyShapeSpawnPoint\n", ""}},
                 {"ShapeSpawner.EnemyShapeSpawnPoint: a required reference"}},
        RuleCase{"NoCells",
                 {{"        CellHolder: Wall/Cells\n", "        CellHolder: FriendlyShapeSpawnPoint\n"}},
                 {"LevelManager.CellHolder: the cell holder 'FriendlyShapeSpawnPoint' must have NumberOfLines",
                  "LevelManager.CellHolder: the cell holder 'FriendlyShapeSpawnPoint' must have at least one cell"}},
        RuleCase{"EnemyTargetWithoutCell",
                 {{"EnemyGhost: { GhostTargetHolder: Wall/Cells", "EnemyGhost: { GhostTargetHolder: Wall"}},
                 {"EnemyGhost.GhostTargetHolder: every target must carry a Cell; child 0 'Cells' of 'Wall' has none"}},
        RuleCase{
            "EnemyWithoutTargets",
            {{"EnemyGhost: { GhostTargetHolder: Wall/Cells",
              "EnemyGhost: { GhostTargetHolder: FriendlyShapeSpawnPoint"}},
            {"EnemyGhost.GhostTargetHolder: the target holder 'FriendlyShapeSpawnPoint' must have at least one child"}},
        RuleCase{"EnemyWithoutWallAndPlayer",
                 {{" Wall: Wall, Speed: 3,", " Speed: 3,"}, {" PlayerGhost: Ghost,", ""}},
                 {"EnemyGhost.Wall: a required reference", "EnemyGhost.PlayerGhost: a required reference"}},
        RuleCase{"GhostWithoutWall",
                 {{"Ghost: { Speed: 5, Wall: Wall,", "Ghost: { Speed: 5,"}},
                 {"Ghost.Wall: a required reference unless TicTacToeMode is set"}},
        RuleCase{"GhostWithoutTargets",
                 {{"TargetPickUpdateRate: 0.1, GhostTargetHolder: Wall/Cells",
                   "TargetPickUpdateRate: 0.1, GhostTargetHolder: EnemyShapeSpawnPoint"}},
                 {"Ghost.GhostTargetHolder: the target holder 'EnemyShapeSpawnPoint' must have at least one child"}},
        RuleCase{"GhostPartWithoutRenderer",
                 {{"      - name: Part 1\n        components:\n          MeshFilter: { mesh: mesh/cube }\n"
                   "          MeshRenderer: { material: materials/ghost-hidden }\n",
                   "      - name: Part 1\n        components:\n          MeshFilter: { mesh: mesh/cube }\n"}},
                 {"Ghost.GhostParts: every child of the ghost 'Ghost' but the last is a part and must carry a "
                  "MeshRenderer; child 1 'Part 1' has none"}},
        RuleCase{
            "GhostWithoutBody",
            {{"      Rigidbody: { useGravity: false, constraints: [positionZ, rotationX, rotationY, rotationZ] }\n",
              ""}},
            {"Ghost.rb: the ghost 'Ghost' must carry a Rigidbody that is not kinematic"}},
        RuleCase{"NoPlayerInput",
                 {{"      PlayerInput: {}\n", ""}},
                 {"Ghost.playerInput: a PlayerInput on the main camera's entity expected"}},
        // Blocks (half depth 0.45) flying at markers that stand within 0.55 of the cells (triggers' half depth
        // 0.1) would paint what they pass; so would a flight that starts there.
        RuleCase{"MarkersWithinBlockReach",
                 {{"    position: [1, -1, -0.6]", "    position: [1, -1, -0.3]"},
                  {"    position: [2, -2, -0.65]", "    position: [2, -2, -0.5]"}},
                 {"Ghost: the ghost 'Ghost' stands 0.3 from the cells (z -0.3, the cells' triggers at z 0), within "
                  "the 0.55 a flying block reaches (its half depth 0.45 and a cell trigger's 0.1)",
                  "EnemyGhost: the enemy marker 'EnemyGhost' stands 0.5 from the cells (z -0.5"}},
        RuleCase{"SpawnPointWithinBlockReach",
                 {{"    position: [1.1, -1.5, -9]", "    position: [1.1, -1.5, 0.4]"}},
                 {"ShapeSpawner.FriendlyShapeSpawnPoint: the spawn point 'FriendlyShapeSpawnPoint' stands 0.4 from "
                  "the cells"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The classic fixture itself loads clean; a template with fewer blocks than the ghost has parts loads too, with
// one warning line naming it, and the ghost's parts beyond its blocks keep their place when it is drawn.
TEST(SceneRules, ShortTemplateLoadsWithAWarning) {
    // The unedited level is the control: it shows that the single warning below comes from the
    // edit.
    ClassicLevel clean;
    ASSERT_TRUE(clean.loaded);
    // The streamed message is evaluated only on failure, when the list has an entry, so front() is
    // never called on an empty list.
    EXPECT_TRUE(clean.world.errors().empty()) << clean.world.errors().front();

    // With one template in the list, every draw for either side has to take it, so the ghost is
    // reshaped to the short layout each time.
    ClassicLevel level(std::vector<Edit>{{kShapes, "Shapes: [templates/shape-v]"}});
    ASSERT_TRUE(level.loaded);
    ASSERT_EQ(level.world.errors().size(), 1u);
    // Compared in full, unlike the errors above: the line starts with the template's name. Three
    // children fill parts 0 to 2, which leaves part 3 without a block.
    EXPECT_EQ(level.world.errors()[0],
              "templates/shape-v: warning: ShapeSpawner.Shapes: the template has 3 direct children but the ghost "
              "'Ghost' has 4 parts; the ghost's parts beyond them keep their place");
    game::Ghost& ghost = level.ghost();
    // Copied before the level starts, because the first draw already reshapes the ghost.
    const host::Vec3 lastPart = ghost.GhostParts[3]->localPosition();
    // Drops the expected warning, so the last check sees only what is logged during play.
    level.world.clearLog();
    level.start();
    level.world.step(600);
    EXPECT_TRUE(host::approximatelyEqual(ghost.GhostParts[3]->localPosition(), lastPart));
    // Guards against an empty pass: the unmoved part proves something only if shapes were drawn.
    // Two friendly landings mean at least three friendly draws, the initial one and one per
    // landing.
    EXPECT_GE(level.sideEvents("shape_landed", true).size(), 2u);
    EXPECT_TRUE(level.world.errors().empty()) << level.world.errors().front();
}

}  // namespace
