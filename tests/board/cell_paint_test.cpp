// Painting a cell: classic blocks and tic-tac-toe shot stickmen, the effects they spawn, the enemy marker's
// re-pick requests, the one-frame cooldown and blanking.
#include <gtest/gtest.h>

#include "support/board_level.h"

namespace {

using boardtest::BoardLevel;
using boardtest::BoardOptions;

/// Sets a cell's paint directly, for the state a case starts from.
void setPaint(game::Cell& c, const std::string& paint) {
    // Only the two flags change, so no material, effect, figure or target request comes from the
    // starting state. A blank cell gets friendly = false too, so friendly alone doesn't tell blank
    // from enemy; any unknown word reads as enemy.
    c.colored = paint != "blank";
    c.friendly = paint == "friendly";
}

// ---- Classic mode ----

struct ClassicCase {
    // One row of the classic table: the cell is brought to `before`, struck once by a block tagged
    // `tag`, and the outcome of that single strike is compared with the remaining fields.
    const char* name;
    const char* before;  ///< "blank", "friendly" or "enemy", reached by painting with a block first.
    const char* tag;     ///< Tag of the block that overlaps the cell.
    const char* after;
    int flips;             ///< Colour-flip effects spawned.
    // Read only when flips is 1; the rows without a flip leave it empty.
    const char* flipLook;  ///< Material of the flip effect's particles: the colour the cell lost.
    int requests;          ///< Enemy marker re-pick requests.
};
// Lets GoogleTest print the case name in a failure instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ClassicCase& c) { return os << c.name; }

class ClassicPaint : public ::testing::TestWithParam<ClassicCase> {};

TEST_P(ClassicPaint, BlockOverCell) {
    const ClassicCase& c = GetParam();
    BoardLevel b;
    const std::string before = c.before;
    // The starting colour is painted by a real block, not by setPaint, so that the cell's material
    // matches its flags before the strike under test.
    if (before != "blank") b.paintCells({4}, before == "friendly" ? "Friendly" : "Enemy");
    ASSERT_EQ(b.paint(4), before);
    // The preparation may already have counted: an enemy start makes one request of its own.
    // EnemyOnEnemy therefore ends at 2 requests, and only the difference, 1, belongs to the second
    // block.
    const int requestsBefore = b.targetRequests();
    const int flipsBefore = b.count("ColorFlip");

    b.paintCells({4}, c.tag);

    EXPECT_EQ(b.paint(4), c.after);
    // In classic mode the cell's own surface carries the colour, so the expected material follows
    // from the paint state alone.
    const host::MaterialRef expectedLook = std::string(c.after) == "friendly" ? b.friendlyMaterial
                                           : std::string(c.after) == "enemy"  ? b.enemyMaterial
                                                                              : b.blank;
    EXPECT_EQ(b.cell(4).entity().getComponent<host::Renderer>()->sharedMaterial(), expectedLook);
    const std::vector<host::Entity*> flips = b.spawned("ColorFlip");
    EXPECT_EQ(static_cast<int>(flips.size()) - flipsBefore, c.flips);
    if (c.flips == 1) {
        const host::Entity& flip = *flips.back();
        EXPECT_TRUE(host::approximatelyEqual(flip.position(), b.cellPosition(4)));
        const host::MaterialRef lost = std::string(c.flipLook) == "friendly" ? b.friendlyMaterial : b.enemyMaterial;
        EXPECT_EQ(flip.getComponent<host::ParticleEffect>()->sharedMaterial(), lost);
    }
    EXPECT_EQ(b.targetRequests() - requestsBefore, c.requests);
    EXPECT_FALSE(b.cell(4).cellStickmanEntity()->activeSelf()) << "classic mode never shows the cell stickman";
    EXPECT_TRUE(b.world.errors().empty());
}

// The lambda turns each name into part of the test's name, so names must be unique within the
// suite and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicPaint,
    ::testing::Values(ClassicCase{"FriendlyOnBlank", "blank", "Friendly", "friendly", 0, "", 0},
                      ClassicCase{"FriendlyOnFriendly", "friendly", "Friendly", "friendly", 0, "", 0},
                      ClassicCase{"FriendlyOnEnemy", "enemy", "Friendly", "friendly", 1, "enemy", 0},
                      ClassicCase{"EnemyOnBlank", "blank", "Enemy", "enemy", 0, "", 1},
                      ClassicCase{"EnemyOnFriendly", "friendly", "Enemy", "enemy", 1, "friendly", 1},
                      ClassicCase{"EnemyOnEnemy", "enemy", "Enemy", "enemy", 0, "", 1},
                      ClassicCase{"ShotTagsIgnored", "friendly", "Eshootable", "friendly", 0, "", 0},
                      ClassicCase{"OtherTagIgnored", "blank", "Untagged", "blank", 0, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Tic-tac-toe mode ----

struct ShotCase {
    const char* name;
    const char* before;
    bool friendlyShot;
    bool liveShot;  ///< False: a shot-tagged collider with no ShootableStickman above it.
    const char* after;
    // A dummy has the side that held the cell before the hit, not the side of the shot:
    // EnemyOnFriendly expects one friendly dummy and no enemy one. These are totals, since each
    // case builds a new board.
    int friendlyDummies, enemyDummies, changeEffects, requests;
};
std::ostream& operator<<(std::ostream& os, const ShotCase& c) { return os << c.name; }

class ShotPaint : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotPaint, ShotIntoCell) {
    const ShotCase& c = GetParam();
    BoardOptions o;
    o.ticTacToe = true;
    BoardLevel b(o);
    setPaint(b.cell(4), c.before);
    // Its length is 5 (3-4-5 triangle), so the normalised direction expected of a dummy further
    // down is exactly {0, 0.6, 0.8}.
    const host::Vec3 velocity{0, 3, 4};
    // Both branches put a collider with the shot tag on cell 4; only the first has a
    // ShootableStickman behind it, which separates what the tag alone causes from what needs a
    // live shot.
    if (c.liveShot)
        b.placeShot(4, c.friendlyShot, velocity);
    else
        b.placeBlock(4, c.friendlyShot ? "Fshootable" : "Eshootable");
    b.world.step(1);

    EXPECT_EQ(b.paint(4), c.after);
    EXPECT_EQ(b.count("FriendlyShot") + b.count("EnemyShot"), 0) << "the struck shot stickman is removed";
    const host::Entity& figure = *b.cell(4).cellStickmanEntity();
    // The figure follows the tag even when the paint doesn't. In FriendlyTagWithoutShot the cell
    // stays blank, yet its figure appears in the friendly material; in
    // TaggedWithoutShotOnlyShowsFigure a friendly cell shows an enemy figure.
    EXPECT_TRUE(figure.activeSelf());
    EXPECT_EQ(figure.getComponent<host::Renderer>()->sharedMaterial(),
              c.friendlyShot ? b.friendlyMaterial : b.enemyMaterial);
    EXPECT_EQ(b.cell(4).entity().getComponent<host::Renderer>()->sharedMaterial(), b.blank)
        << "in tic-tac-toe the cell's own surface stays blank";
    EXPECT_EQ(b.count("FriendlyDummy"), c.friendlyDummies);
    EXPECT_EQ(b.count("EnemyDummy"), c.enemyDummies);
    EXPECT_EQ(b.count("ChangeEffect"), c.changeEffects);
    EXPECT_EQ(b.targetRequests(), c.requests);
    // Rows without a dummy pass through this loop with nothing to check; the counts above make
    // sure that a missing dummy is still noticed.
    for (const char* name : {"FriendlyDummy", "EnemyDummy"})
        for (host::Entity* dummy : b.spawned(name)) {
            EXPECT_TRUE(host::approximatelyEqual(dummy->position(), b.cellPosition(4) + host::Vec3{0, -1.25f, 3}));
            EXPECT_TRUE(host::approximatelyEqual(dummy->getComponent<game::ReplacedDummyStickman>()->Direction,
                                                 host::Vec3{0, 0.6f, 0.8f}));
        }
    for (host::Entity* effect : b.spawned("ChangeEffect"))
        EXPECT_TRUE(host::approximatelyEqual(effect->position(), b.cellPosition(4) + b.changeEffectOffset));
    EXPECT_TRUE(b.world.errors().empty());
}

// The last two rows have no live shot: paint, dummies and effects stay as they were, but the enemy
// tag still costs one target request and the friendly tag none.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShotPaint,
    ::testing::Values(ShotCase{"FriendlyOnBlank", "blank", true, true, "friendly", 0, 0, 0, 0},
                      ShotCase{"FriendlyOnEnemy", "enemy", true, true, "friendly", 0, 1, 1, 0},
                      ShotCase{"FriendlyOnFriendly", "friendly", true, true, "friendly", 1, 0, 1, 0},
                      ShotCase{"EnemyOnBlank", "blank", false, true, "enemy", 0, 0, 0, 1},
                      ShotCase{"EnemyOnFriendly", "friendly", false, true, "enemy", 1, 0, 1, 1},
                      ShotCase{"EnemyOnEnemy", "enemy", false, true, "enemy", 0, 1, 1, 1},
                      ShotCase{"TaggedWithoutShotOnlyShowsFigure", "friendly", false, false, "friendly", 0, 0, 0, 1},
                      ShotCase{"FriendlyTagWithoutShot", "blank", true, false, "blank", 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the classic row ShotTagsIgnored: each mode reacts to its own tags only. Here
// even the "Enemy" block makes no target request, which it would in classic mode.
TEST(ShotPaintMode, TicTacToeIgnoresShapeBlocks) {
    BoardOptions o;
    o.ticTacToe = true;
    BoardLevel b(o);
    b.paintCells({4}, "Friendly");
    b.paintCells({4}, "Enemy");
    EXPECT_EQ(b.paint(4), "blank");
    EXPECT_FALSE(b.cell(4).cellStickmanEntity()->activeSelf());
    EXPECT_EQ(b.targetRequests(), 0);
}

// Within the frame of a recolour only the first shot recolours; a second shot of the holder's side changes
// nothing, one of the other side knocks off the holder's dummy without taking the cell. The next frame is free.
TEST(ShotPaintCooldown, SecondShotInTheSameFrame) {
    struct Case {
        const char* name;
        bool firstFriendly, secondFriendly;
        int dummies, requests;
    };
    // The cell starts blank, so the first shot leaves no dummy. Requests equal the number of enemy
    // shots: 0, 2 and 1. Without the cooldown the second shot of SameSide would knock off a dummy,
    // as in the FriendlyOnFriendly row above.
    for (const Case& c : {Case{"SameSide", true, true, 0, 0}, Case{"SameSideEnemy", false, false, 0, 2},
                          Case{"OtherSide", true, false, 1, 1}}) {
        SCOPED_TRACE(c.name);
        BoardOptions o;
        o.ticTacToe = true;
        BoardLevel b(o);
        // Both shots are placed before the single step, so their overlaps fall into the same
        // frame; a step between them would end the cooldown and test something else.
        b.placeShot(4, c.firstFriendly, {0, 0, 1});
        b.placeShot(4, c.secondFriendly, {0, 0, 1});
        b.world.step(1);

        EXPECT_EQ(b.count("FriendlyShot") + b.count("EnemyShot"), 0);
        const game::Cell& cell = b.cell(4);
        ASSERT_TRUE(cell.colored);
        // The order in which the two overlaps are handled is not assumed. The side is read back
        // from the cell, and the later expectations are phrased in terms of it.
        const bool holder = cell.friendly;
        EXPECT_EQ(b.count("FriendlyDummy") + b.count("EnemyDummy"), c.dummies);
        if (c.dummies == 1) {
            // Whichever shot came first holds the cell; the other knocked off the holder's figure.
            EXPECT_EQ(b.count(holder ? "FriendlyDummy" : "EnemyDummy"), 1);
            // The figure takes the look of the second shot although the cell keeps its side: with
            // a friendly holder, the dummy is friendly and the figure now shows the enemy
            // material.
            EXPECT_EQ(b.cell(4).cellStickmanEntity()->getComponent<host::Renderer>()->sharedMaterial(),
                      holder ? b.enemyMaterial : b.friendlyMaterial);
        }
        EXPECT_EQ(b.count("ChangeEffect"), c.dummies);
        EXPECT_EQ(b.targetRequests(), c.requests) << "every enemy shot asks for a new target, cooldown or not";
        EXPECT_TRUE(cell.colorChangeAllowed()) << "the cooldown ends with the frame";

        // The shot is of the side that doesn't hold the cell, so a change of paint proves that the
        // cooldown is over, whichever side won the first frame.
        b.placeShot(4, !holder, {0, 0, 1});
        b.world.step(1);
        EXPECT_EQ(b.paint(4), holder ? "enemy" : "friendly") << "a later frame's shot takes the cell";
    }
}

// The several bones of one shot stickman all carry its tag: on one cell the stickman counts once. Its removal
// takes effect only at the end of the frame, so a shot whose bones strike two cells in one step takes both.
TEST(ShotPaintCooldown, OneShotCountsOnce) {
    BoardOptions o;
    o.ticTacToe = true;
    BoardLevel b(o);
    // On a blank cell a hit leaves no dummy, so repeated counting wouldn't show. Starting
    // friendly, the one stickman must leave exactly one dummy and one change effect.
    setPaint(b.cell(4), "friendly");
    // The last argument gives the bones' offsets. They lie at most 0.1 from the first along each
    // axis, so all three strike cell 4 in the same step.
    b.placeShot(4, true, {0, 0, 1}, {{0, 0, 0}, {0.1f, 0, 0}, {0, 0.1f, 0}});
    b.world.step(1);
    EXPECT_EQ(b.count("FriendlyDummy"), 1);
    EXPECT_EQ(b.count("ChangeEffect"), 1);

    const float pitch = boardtest::kCellPitch;
    b.placeShot(0, false, {0, 0, 1}, {{0, 0, 0}, {pitch, 0, 0}});  // one bone on cell 0, one on cell 1
    b.world.step(1);
    EXPECT_EQ(b.paint(0), "enemy");
    EXPECT_EQ(b.paint(1), "enemy");
    EXPECT_EQ(b.count("EnemyShot"), 0);
    EXPECT_TRUE(b.cell(0).cellStickmanEntity()->activeSelf());
    EXPECT_TRUE(b.cell(1).cellStickmanEntity()->activeSelf());
    // The total covers both steps: the friendly shot added nothing, and the enemy stickman added
    // one request for each of the two cells it struck.
    EXPECT_EQ(b.targetRequests(), 2) << "each enemy-tagged overlap asks, live shot or not";
}

// ---- Set-up and blanking ----

TEST(CellLifecycle, SetUpAndBlankingKeepTheMultiplier) {
    BoardOptions o;
    o.ticTacToe = true;
    BoardLevel b(o);
    game::Cell& cell = b.cell(2);
    const host::Entity& figure = *cell.cellStickmanEntity();
    EXPECT_EQ(figure.parentPtr(), nullptr) << "the cell stickman is a separate entity of the scene";
    EXPECT_TRUE(host::approximatelyEqual(figure.position(), b.cellPosition(2) + b.cellStickmanOffset));
    // The dot product of two unit vectors reaches 1 only when they point the same way, so this
    // pins the figure's facing to the negative forward axis, whatever its roll.
    EXPECT_NEAR(glm::dot(figure.rotation() * host::axis::forward, -host::axis::forward), 1.0f, 1e-5f);
    EXPECT_FALSE(figure.activeSelf());
    EXPECT_FALSE(cell.entity().child(1)->activeSelf()) << "the curtain starts hidden";
    // Child 0 carries the multiplier badge and child 1 the curtain, so the order of the children
    // matters. A new cell shows the first mesh of the list.
    EXPECT_EQ(cell.entity().child(0)->getComponent<host::MeshFilter>()->mesh, b.meshes[0]);

    // Set before the hit, so the values have to survive both the recolouring by the shot and the
    // blanking that follows.
    cell.multi = true;
    cell.multiplyAmount = 5;
    b.placeShot(2, false, {0, 0, 1});
    b.world.step(1);
    ASSERT_EQ(b.paint(2), "enemy");
    // Blanking clears the colour and hides the figure but leaves friendly alone, so that flag
    // describes the cell only while it is coloured.
    cell.ChangeToDefaultMaterial();
    EXPECT_EQ(b.paint(2), "blank");
    EXPECT_FALSE(cell.friendly) << "blanking keeps the last side";
    EXPECT_FALSE(figure.activeSelf());
    EXPECT_TRUE(cell.multi);
    EXPECT_EQ(cell.multiplyAmount, 5);
}

}  // namespace
