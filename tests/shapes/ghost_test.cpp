// The player's ghost on the classic fixture: free and restricted movement before, during and after the level,
// the nearest-target pick (its period and its tie rule), the reshaping and the tic-tac-toe scale.
#include <gtest/gtest.h>

#include "classic_level.h"
#include "host/render/mesh_renderer.h"
#include "shapes/player_input.h"

namespace {

using shapestest::ClassicLevel;

enum class Phase { Before, During, After };

struct MoveCase {
    const char* name;
    bool free;
    Phase phase;
    /// Where the ghost is after 60 frames with the stick held right, starting off-centre near cell 5.
    enum { StandsStill, StopsAtTheRightEdge, BackToCell5 } expect;
};
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

class GhostMovement : public ::testing::TestWithParam<MoveCase> {};

TEST_P(GhostMovement, JoystickCountsOnlyWhileTheLevelRuns) {
    const MoveCase& c = GetParam();
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    game::Ghost& ghost = level.ghost();
    ghost.FreeMovement = c.free;
    ghost.RestrictedMovementStickiness = 0.5f;  // a push weaker than the pull: it never leaves its cell
    if (c.phase != Phase::Before) level.start();
    if (c.phase == Phase::After) level.level().LevelEnded = level.level().LevelCompleted = true;
    const host::Vec3 cell5 = level.cell(5).position();
    const host::Vec3 startAt = cell5 + host::Vec3(0.3f, 0.2f, -0.3f);
    ghost.entity().setPosition(startAt);
    level.world.input().joystick = {1, 0};
    level.world.step(60);
    const host::Vec3 p = ghost.entity().position();
    EXPECT_EQ(ghost.movementAllowed(), c.phase == Phase::During);
    switch (c.expect) {
        case MoveCase::StandsStill:
            EXPECT_NEAR(p.x, startAt.x, 1e-3);
            EXPECT_NEAR(p.y, startAt.y, 1e-3);
            break;
        case MoveCase::StopsAtTheRightEdge:  // Speed 5 for a second would carry it 3 cells past the board
            EXPECT_NEAR(p.x, level.cell(7).position().x, 1e-4);
            EXPECT_NEAR(p.y, startAt.y, 1e-3);
            break;
        case MoveCase::BackToCell5:  // within one frame's travel of the cell
            EXPECT_NEAR(p.x, cell5.x, 5.0f / 60 + 1e-3);
            EXPECT_NEAR(p.y, cell5.y, 5.0f / 60 + 1e-3);
            break;
    }
    EXPECT_EQ(level.cellIndex(ghost.nearestTarget().get()), c.expect == MoveCase::StopsAtTheRightEdge ? 7 : 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, GhostMovement,
                         ::testing::Values(MoveCase{"FreeBefore", true, Phase::Before, MoveCase::StandsStill},
                                           MoveCase{"FreeDuring", true, Phase::During, MoveCase::StopsAtTheRightEdge},
                                           MoveCase{"FreeAfter", true, Phase::After, MoveCase::StandsStill},
                                           MoveCase{"RestrictedBefore", false, Phase::Before, MoveCase::BackToCell5},
                                           MoveCase{"RestrictedAfter", false, Phase::After, MoveCase::BackToCell5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pushed at a corner for three seconds, in either way of moving, the ghost stays over the corner cell: the bound
// is the wall's edge cells, so a shape always has a cell under it.
TEST(GhostMovement, APushNeverTakesItPastTheEdgeCells) {
    for (bool free : {true, false}) {
        ClassicLevel level;
        ASSERT_TRUE(level.loaded);
        game::Ghost& ghost = level.ghost();
        ghost.FreeMovement = free;
        level.start();
        level.world.input().joystick = {1, -1};
        float farthest = -100, lowest = 100;
        for (int frame = 0; frame < 180; ++frame) {
            level.world.step(1);
            farthest = std::max(farthest, ghost.entity().position().x);
            lowest = std::min(lowest, ghost.entity().position().y);
        }
        const host::Vec3 corner = level.cell(15).position();
        EXPECT_LE(farthest, corner.x + 1e-4f) << (free ? "free" : "restricted");
        EXPECT_GE(lowest, corner.y - 1e-4f) << (free ? "free" : "restricted");
        EXPECT_EQ(level.cellIndex(ghost.nearestTarget().get()), 15) << (free ? "free" : "restricted");
    }
}

// In restricted movement during the level a push stronger than the pull hops the ghost on to the next cell,
// where the released stick leaves it.
TEST(GhostMovement, RestrictedPushHopsToTheNextCell) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    game::Ghost& ghost = level.ghost();
    level.start();
    level.world.step(30);
    ASSERT_EQ(level.cellIndex(ghost.nearestTarget().get()), 5);
    level.world.input().joystick = {1, 0};
    level.stepUntil([&] { return level.cellIndex(ghost.nearestTarget().get()) == 6; }, 120);
    level.world.input().joystick = {0, 0};
    level.world.step(60);
    EXPECT_EQ(level.cellIndex(ghost.nearestTarget().get()), 6);
    EXPECT_NEAR(ghost.entity().position().x, level.cell(6).position().x, 5.0f / 60 + 1e-3);
    EXPECT_NEAR(ghost.entity().position().y, level.cell(6).position().y, 5.0f / 60 + 1e-3);
}

// The nearest target is picked every TargetPickUpdateRate seconds, 0 standing for 0.05. The ghost is carried to
// a different cell every frame, so each pick shows as a change of its nearest target.
TEST(GhostPick, PeriodZeroBehavesAsOneTwentieth) {
    struct Case {
        float rate;
        int framesApart;
    } cases[] = {{0, 3}, {0.05f, 3}, {0.2f, 12}, {0.5f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ClassicLevel level(std::vector<shapestest::Edit>{
            {"TargetPickUpdateRate: 0.1", "TargetPickUpdateRate: " + std::to_string(c.rate)}});
        ASSERT_TRUE(level.loaded);
        game::Ghost& ghost = level.ghost();
        ghost.Speed = 0;
        std::vector<int> changes;
        const host::Entity* last = ghost.nearestTarget().get();
        for (int frame = 0; frame < 90; ++frame) {
            ghost.entity().setPosition(level.cell(frame % 16).position() + host::Vec3(0, 0, -0.3f));
            level.world.step(1);
            if (ghost.nearestTarget().get() != last) changes.push_back(frame);
            last = ghost.nearestTarget().get();
        }
        ASSERT_GE(changes.size(), 3u);
        for (std::size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], c.framesApart);
    }
}

}  // namespace

namespace {

// Two targets at the same distance: the one earlier in child order is picked.
TEST(GhostPick, TiesGoToTheEarlierTarget) {
    struct Case {
        host::Vec3 where;
        int target;
    } cases[] = {{{1.5f, -1, -0.3f}, 5}, {{1, -0.5f, -0.3f}, 1}, {{1.5f, -1.5f, -0.3f}, 5}};
    for (const Case& c : cases) {
        ClassicLevel level;
        ASSERT_TRUE(level.loaded);
        level.ghost().Speed = 0;
        level.ghost().entity().setPosition(c.where);
        level.world.step(12);  // past the next pick
        EXPECT_EQ(level.cellIndex(level.ghost().nearestTarget().get()), c.target);
    }
}

// Reshaping lays part i out at the shape's child i in x and y and keeps the part's depth; blocks beyond the
// parts are ignored, parts beyond the blocks keep their place; the ghost takes the rotation.
TEST(GhostReshape, PairsPartsWithBlocksAndKeepsDepth) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    game::Ghost& ghost = level.ghost();
    for (std::size_t i = 0; i < ghost.GhostParts.size(); ++i)
        ghost.GhostParts[i]->setLocalPosition({9, 9, 0.1f * static_cast<float>(i)});
    host::Scene& scene = level.world.scene();
    host::Entity& two = scene.createEntity("TwoBlocks");
    scene.createEntity("A", &two).setLocalPosition({1, 2, 5});
    scene.createEntity("B", &two).setLocalPosition({-1, 0, 5});
    ghost.ChangeToMatchCurrentShape(two, host::eulerDegrees(0, 0, 90));
    EXPECT_TRUE(host::approximatelyEqual(ghost.GhostParts[0]->localPosition(), {1, 2, 0}));
    EXPECT_TRUE(host::approximatelyEqual(ghost.GhostParts[1]->localPosition(), {-1, 0, 0.1f}));
    EXPECT_TRUE(host::approximatelyEqual(ghost.GhostParts[2]->localPosition(), {9, 9, 0.2f}));
    EXPECT_TRUE(host::approximatelyEqual(ghost.GhostParts[3]->localPosition(), {9, 9, 0.3f}));
    EXPECT_EQ(game::quarterTurnDegrees(ghost.entity().rotation()), 90);

    host::Entity& six = scene.createEntity("SixBlocks");
    for (int i = 0; i < 6; ++i) scene.createEntity("Block", &six).setLocalPosition({float(i), 0, 0});
    ghost.ChangeToMatchCurrentShape(six, host::eulerDegrees(0, 0, 0));
    for (std::size_t i = 0; i < ghost.GhostParts.size(); ++i)
        EXPECT_TRUE(host::approximatelyEqual(ghost.GhostParts[i]->localPosition(),
                                             {float(i), 0, 0.1f * static_cast<float>(i)}));
    for (const host::Ref<host::Entity>& part : ghost.GhostParts)
        EXPECT_FALSE(part->find<host::MeshRenderer>()->enabled()) << "parts stay hidden";
}

// Outside tic-tac-toe the ghost takes the wall's world scale; in it, it keeps its own.
TEST(GhostScale, WallScaleUnlessTicTacToe) {
    const shapestest::Edit scaleWall{"  - name: Wall\n    components:",
                                     "  - name: Wall\n    scale: [1.5, 1.5, 1]\n    components:"};
    ClassicLevel scaled(std::vector<shapestest::Edit>{scaleWall});
    ASSERT_TRUE(scaled.loaded);
    EXPECT_TRUE(host::approximatelyEqual(scaled.ghost().entity().localScale(), {1.5f, 1.5f, 1}));
    ClassicLevel own({scaleWall,
                      {"FreeMovement: false,", "FreeMovement: false, TicTacToeMode: true,"},
                      {"    position: [1, -1, -0.6]\n", "    position: [1, -1, -0.6]\n    scale: [0.5, 0.5, 0.5]\n"}});
    ASSERT_TRUE(own.loaded);
    EXPECT_TRUE(host::approximatelyEqual(own.ghost().entity().localScale(), {0.5f, 0.5f, 0.5f}));
}

}  // namespace
