// Projectile through the frame loop: every way it blows up (two explosions in one frame included), the three
// flights, the ballistic launch landing on where the target stood, the knock-back of a "Player" entity, and the
// launcher that fires them.
#include "utilities/projectile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/trace.h"
#include "host/physics/rigidbody.h"
#include "support/trace_reader.h"
#include "utilities_scene.h"

namespace {

using testing_support::eventsOf;
using testing_support::TraceEvent;

/// A world whose trace goes to a scratch file, read back with `events`.
struct TracedWorld {
    explicit TracedWorld(const std::string& name, float frameDelta = 1.0f / 60.0f) : world(frameDelta) {
        path = ::testing::TempDir() + "projectile_" + name + ".jsonl";
        std::string error;
        EXPECT_TRUE(world.trace().open(path, error)) << error;
    }
    std::vector<TraceEvent> events(const std::string& kind) {
        world.trace().flush();
        return eventsOf(testing_support::readTrace(path), kind);
    }
    int explosionsInScene() {
        int n = 0;
        for (const auto& e : world.scene().roots()) n += e->name() == "Explosion";
        return n;
    }
    host::TestWorld world;
    std::string path;
};

/// A shot entity: a trigger sphere, a kinematic body (or a dynamic one for "dynamic"), the given Projectile.
std::string shot(const std::string& pose, const std::string& projectile, bool dynamic = false) {
    return "  - { name: Shot, " + pose +
           " components: { SphereCollider: { radius: 0.1, isTrigger: true }, Rigidbody: { isKinematic: " +
           (dynamic ? "false" : "true") + " }, Projectile: { target: Goal, explosion: templates/explosion, " +
           projectile + " } } }\n";
}

struct BlowUpCase {
    const char* name;
    const char* pose;
    const char* projectile;
    bool destroyTargetAfterFirstFrame;
    int frame;  // the frame it blows up in
    std::vector<std::string> causes;
};
void PrintTo(const BlowUpCase& c, std::ostream* os) { *os << c.name; }

class ProjectileBlowUp : public ::testing::TestWithParam<BlowUpCase> {};

TEST_P(ProjectileBlowUp, SpawnsOneEffectPerExplosionAndGoesAtTheEndOfTheFrame) {
    const BlowUpCase& k = GetParam();
    TracedWorld t(k.name, 0.05f);
    ASSERT_TRUE(utilities_test::loadEntities(
        t.world, "  - { name: Goal, position: [5, 10, 0] }\n" + shot(k.pose, k.projectile, true)));
    host::Ref<host::Entity> projectile = *t.world.scene().findPath("Shot");
    t.world.step();
    if (k.destroyTargetAfterFirstFrame) t.world.scene().destroy(*t.world.scene().findPath("Goal"));
    for (int frame = 1; frame < k.frame; ++frame) {
        ASSERT_TRUE(projectile) << "gone before frame " << k.frame;
        EXPECT_EQ(t.explosionsInScene(), 0);
        t.world.step();
    }
    EXPECT_EQ(t.explosionsInScene(), static_cast<int>(k.causes.size()));
    EXPECT_FALSE(projectile);
    std::vector<std::string> causes;
    for (const TraceEvent& e : t.events("projectile_blown_up")) {
        EXPECT_EQ(e["frame"], std::to_string(k.frame));
        causes.push_back(e["cause"]);
    }
    EXPECT_EQ(causes, k.causes);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

// Frames are 0.05 s; a target destroyed after frame 1 is gone at the end of frame 2. The shots are Catapult ones that
// are never launched (neither catapult nor lockOn), so only gravity moves them and they wait for their fuse or fall.
INSTANTIATE_TEST_SUITE_P(
    Causes, ProjectileBlowUp,
    ::testing::Values(
        BlowUpCase{"targetGone", "position: [0, 10, 0],", "type: Catapult, boomTimer: 5", true, 3, {"target_gone"}},
        BlowUpCase{"belowTheFloor", "position: [0, -0.3, 0],", "type: Catapult, boomTimer: 5", false, 1, {"fell"}},
        BlowUpCase{"belowTheFloorAsTheFuseRunsOut",
                   "position: [0, -0.3, 0],",
                   "type: Catapult, boomTimer: 0.01",
                   false,
                   1,
                   {"fell", "timeout"}},
        BlowUpCase{
            "fuseAuthoredAtZero", "position: [0, 10, 0],", "type: Catapult, boomTimer: 0", false, 1, {"timeout"}},
        BlowUpCase{
            "fuseAuthoredBelowZero", "position: [0, 10, 0],", "type: Catapult, boomTimer: -1", false, 1, {"timeout"}},
        BlowUpCase{"fuseRunsOut", "position: [0, 10, 0],", "type: Catapult, boomTimer: 0.42", false, 9, {"timeout"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectileFlight, SingleFliesTwiceItsSpeedAlongItsFirstFrameFacing) {
    host::TestWorld world;
    ASSERT_TRUE(utilities_test::loadEntities(
        world, "  - { name: Goal, position: [3, 0, 4] }\n" + shot("", "type: Single, speed: 1, boomTimer: 5")));
    host::Entity& projectile = *world.scene().findPath("Shot");
    world.step();
    world.scene().findPath("Goal")->setPosition({-10, 0, 0});  // it never turns again
    world.step(59);
    const host::Vec3 p = projectile.position();
    EXPECT_NEAR(p.x, 1.2f, 1e-3f);  // 2 units along (0.6, 0, 0.8)
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 1.6f, 1e-3f);
}

// Facing a missing target, or one at its own position, gives no heading: the shot keeps its own rather than
// failing in its first frame or snapping to +z.
TEST(ProjectileFlight, SingleWithoutAHeadingToTakeKeepsItsOwn) {
    TracedWorld t("single_no_heading");
    ASSERT_TRUE(utilities_test::loadEntities(
        t.world,
        "  - { name: Lost, rotation: [0, 90, 0], components: { SphereCollider: { radius: 0.1, isTrigger: true }, "
        "Projectile: { boomTimer: 5 } } }\n"
        "  - { name: Goal, position: [2, 0, 0] }\n" +
            shot("position: [2, 0, 0], rotation: [0, -90, 0],", "type: Single, speed: 1, boomTimer: 5")));
    host::Ref<host::Entity> lost = *t.world.scene().findPath("Lost");
    host::Entity& onTarget = *t.world.scene().findPath("Shot");
    t.world.step(30);
    EXPECT_FALSE(lost);  // no target: blown up in its first frame tick, nothing failed
    const auto blown = t.events("projectile_blown_up");
    ASSERT_EQ(blown.size(), 1u);
    EXPECT_EQ(blown[0]["cause"], "target_gone");
    EXPECT_EQ(blown[0]["frame"], "1");
    EXPECT_NEAR(onTarget.position().x, 1.0f, 1e-3f);  // on along its own heading, -x
    EXPECT_NEAR(onTarget.position().z, 0.0f, 1e-4f);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

TEST(ProjectileFlight, DualWithTurnSpeedZeroFliesStraightOn) {
    host::TestWorld world;
    ASSERT_TRUE(utilities_test::loadEntities(
        world, "  - { name: Goal, position: [0, 0, 5] }\n" +
                   shot("rotation: [0, 90, 0],", "type: Dual, speed: 2, turnSpeed: 0, boomTimer: 5")));
    host::Entity& projectile = *world.scene().findPath("Shot");
    world.step(30);
    EXPECT_NEAR(projectile.position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(projectile.position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(projectile.forward().x, 1.0f, 1e-5f);
}

TEST(ProjectileFlight, DualMovesAlongItsOldHeadingThenTurnsByAtMostTurnSpeedTimesDelta) {
    host::TestWorld world(0.1f);
    ASSERT_TRUE(utilities_test::loadEntities(
        world, "  - { name: Goal, position: [0, 0, 5] }\n" +
                   shot("rotation: [0, 90, 0],", "type: Dual, speed: 2, turnSpeed: 1, boomTimer: 5")));
    host::Entity& projectile = *world.scene().findPath("Shot");
    world.step();
    EXPECT_NEAR(projectile.position().x, 0.2f, 1e-5f);  // the whole step along +x, the heading before the turn
    EXPECT_NEAR(projectile.position().z, 0.0f, 1e-5f);
    const host::Vec3 f = projectile.forward();
    EXPECT_NEAR(std::atan2(f.x, f.z), std::atan2(1.0f, 0.0f) - 0.1f, 1e-4f);  // 0.1 rad towards the goal
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
}

struct CatapultCase {
    const char* name;
    const char* gravity;
    const char* from;
    host::Vec3 goal;
    const char* arming;  // catapult: true, or lockOn: true
};
void PrintTo(const CatapultCase& c, std::ostream* os) { *os << c.name; }

class ProjectileCatapult : public ::testing::TestWithParam<CatapultCase> {};

TEST_P(ProjectileCatapult, LandsOnTheTargetsLaunchTimePositionAfterOneSecond) {
    const CatapultCase& k = GetParam();
    host::TestWorld world;
    const host::Vec3 g = k.goal;
    ASSERT_TRUE(utilities_test::loadEntities(world,
                                             "  - { name: Goal, position: [" + std::to_string(g.x) + ", " +
                                                 std::to_string(g.y) + ", " + std::to_string(g.z) + "] }\n" +
                                                 shot(std::string("position: ") + k.from + ",",
                                                      std::string("type: Catapult, boomTimer: 3, ") + k.arming, true),
                                             std::string("gravity: ") + k.gravity + "\n"));
    host::Entity& projectile = *world.scene().findPath("Shot");
    world.step();  // the launch, in the first frame tick (no physics step has run yet)
    EXPECT_FALSE(projectile.find<game::Projectile>()->lockOn);
    world.scene().findPath("Goal")->setPosition({0, 50, 0});  // launched once: never steered afterwards
    world.step(60);                                           // one second: 50 physics steps of 0.02 s
    const host::Vec3 p = projectile.position();
    const float g0 = std::fabs(world.scene().gravity.y);
    EXPECT_NEAR(p.x, g.x, 1e-3f);
    EXPECT_NEAR(p.z, g.z, 1e-3f);
    EXPECT_NEAR(p.y, g.y, g0 * 0.02f);  // the integrator's error: within one physics step of gravity
}

INSTANTIATE_TEST_SUITE_P(
    Launches, ProjectileCatapult,
    ::testing::Values(CatapultCase{"level", "[0, -9.81, 0]", "[0, 1, 0]", {6, 1, 4}, "catapult: true"},
                      CatapultCase{"uphill", "[0, -9.81, 0]", "[0, 0, 0]", {-3, 2, 5}, "catapult: true"},
                      CatapultCase{"downhillLowGravity", "[0, -4, 0]", "[0, 5, 0]", {2, 0, -2}, "catapult: true"},
                      CatapultCase{"straightUp", "[0, -9.81, 0]", "[1, 0, 1]", {1, 3, 1}, "lockOn: true"}),
    [](const auto& info) { return std::string(info.param.name); });

struct KnockBackCase {
    const char* name;
    const char* tag;
    host::Vec3 player;
    host::Vec3 pushedTo;
    bool blowsUp;
};
void PrintTo(const KnockBackCase& c, std::ostream* os) { *os << c.name; }

class ProjectileKnockBack : public ::testing::TestWithParam<KnockBackCase> {};

TEST_P(ProjectileKnockBack, PushesAPlayerHorizontallyAndSetsItAtHeightOne) {
    const KnockBackCase& k = GetParam();
    TracedWorld t(std::string("knock_") + k.name);
    const host::Vec3 p = k.player;
    ASSERT_TRUE(utilities_test::loadEntities(
        t.world,
        "  - { name: Goal, position: [100, 0.5, 0] }\n"
        "  - { name: Crate, tag: " +
            std::string(k.tag) + ", position: [" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
            std::to_string(p.z) +
            "], components: { BoxCollider: { size: [12, 12, 12] }, Rigidbody: { isKinematic: true } } }\n" +
            shot("position: [0, 0.5, 0],", "type: Dual, speed: 0, turnSpeed: 0, knockBack: 2, boomTimer: 5")));
    host::Ref<host::Entity> projectile = *t.world.scene().findPath("Shot");
    host::Entity& crate = *t.world.scene().findPath("Crate");
    t.world.step(5);
    const host::Vec3 at = crate.position();
    EXPECT_NEAR(at.x, k.pushedTo.x, 1e-4f);
    EXPECT_NEAR(at.y, k.pushedTo.y, 1e-6f);
    EXPECT_NEAR(at.z, k.pushedTo.z, 1e-4f);
    EXPECT_EQ(!projectile, k.blowsUp);
    EXPECT_EQ(t.events("projectile_knock_back").size(), k.blowsUp ? 1u : 0u);
    const auto blown = t.events("projectile_blown_up");
    ASSERT_EQ(blown.size(), k.blowsUp ? 1u : 0u);
    if (k.blowsUp) {
        EXPECT_EQ(blown[0]["cause"], "player");
    }
}

// The shot sits at (0, 0.5, 0) with knockBack 2; the crate's box overlaps it wherever it stands.
INSTANTIATE_TEST_SUITE_P(
    Contacts, ProjectileKnockBack,
    ::testing::Values(KnockBackCase{"fromTheSide", "Player", {3, 0.5f, 0}, {5, 1, 0}, true},
                      KnockBackCase{"diagonally", "Player", {-3, 0.5f, 4}, {-4.2f, 1, 5.6f}, true},
                      // (1, 3, 0) normalised: only its x part, 1 / sqrt(10), pushes
                      KnockBackCase{"steeplyFromAbove", "Player", {1, 3.5f, 0}, {1 + 2 / std::sqrt(10.0f), 1, 0}, true},
                      KnockBackCase{"straightAbove", "Player", {0, 4.5f, 0}, {0, 1, 0}, true},
                      KnockBackCase{"onTheSameSpot", "Player", {0, 0.5f, 0}, {0, 1, 0}, true},
                      KnockBackCase{"notAPlayer", "Enemy", {3, 0.5f, 0}, {3, 0.5f, 0}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectileLauncher, FiresOnItsTimerAtTheTargetAndStopsWhenTheTargetIsGone) {
    TracedWorld t("launcher", 0.05f);
    ASSERT_TRUE(utilities_test::loadEntities(
        t.world,
        "  - { name: Goal, position: [0, 5, 8] }\n"
        "  - { name: Launcher, position: [0, 5, 0], components: { ProjectileLauncher: { ProjectileTemplate: "
        "templates/catapult-shot, Target: Goal, FlightType: Catapult, InitialDelay: 0.2, LaunchInterval: 0.5 } } "
        "}\n",
        "gravity: [0, 0, 0]\n"));  // no gravity: the shots stay up until their fuse
    host::Entity& goal = *t.world.scene().findPath("Goal");
    t.world.step(4);  // 0.2 s: the first launch
    std::vector<game::Projectile*> shots;
    for (const auto& e : t.world.scene().roots())
        if (auto* p = e->find<game::Projectile>()) shots.push_back(p);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->target.get(), &goal);
    EXPECT_EQ(shots[0]->type, game::TurretType::Catapult);
    EXPECT_TRUE(shots[0]->catapult);
    EXPECT_FALSE(shots[0]->lockOn);  // armed from catapult on its own first frame, the next one
    EXPECT_NEAR(shots[0]->entity().position().z, 0.0f, 1e-4f);
    t.world.step(20);  // to 1.2 s: launches at 0.7 and 1.2
    EXPECT_EQ(t.events("projectile_launched").size(), 3u);

    t.world.scene().destroy(goal);
    t.world.step(40);
    const auto launched = t.events("projectile_launched");
    ASSERT_EQ(launched.size(), 3u);
    EXPECT_EQ(launched[0]["frame"], "4");
    EXPECT_EQ(launched[0]["type"], "Catapult");
    EXPECT_EQ(launched[0]["launcher"], "Launcher");
    EXPECT_EQ(launched[0]["target"], "Goal");
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

}  // namespace
