// Turret firing through the frame loop: the barrel trigger and the cooldown bar on every shot, the timed chain of
// the tic-tac-toe variant (first shot after InitialDelay, then every ShootingRate, spawner shots on top), the
// shot stickman's course, material, layer and tag for each side, and the chain stopping once the level has ended.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/animation/animator.h"
#include "host/core/math.h"
#include "host/render/material.h"
#include "host/render/renderer.h"
#include "host/ui/ui_image.h"
#include "stickmen/shootable_stickman.h"
#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

float barFill(TurretLevel& t) { return t.entity("Bar").find<host::UiImage>()->fillAmount(); }
host::Animator& barrel(TurretLevel& t) { return *t.entity("Turret").find<host::Animator>(); }

TEST(TurretFiring, WithoutShootStickmenAShotKicksTheBarrelAndEmptiesTheBarButSpawnsNothing) {
    LevelText text;
    text.turret["ShootStickmen"] = "false";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.world.step();
    EXPECT_EQ(barFill(t), 1.0f);  // authored 0.3, filled by the first frame

    t.level().StartLevel();
    t.runUntil(5);
    EXPECT_TRUE(t.turret().hasStarted());
    EXPECT_EQ(t.shotCount(), 0);  // no timed shots in the classic variant

    t.turret().Shoot();  // as the shape spawner does at a launch
    EXPECT_TRUE(barrel(t).isTriggerSet("Shoot"));
    EXPECT_EQ(barFill(t), 0.0f);
    t.world.step();
    EXPECT_EQ(barrel(t).currentState(), "Recoil");
    t.runUntil(8);
    EXPECT_EQ(barFill(t), 0.0f);  // the classic turret never fills its bar
    EXPECT_EQ(t.shotCount(), 0);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

TEST(TurretFiring, TimedShotsKeepTheirScheduleAndSpawnerShotsComeOnTop) {
    TurretLevel t;
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.runUntil(1);
    EXPECT_EQ(t.shotCount(), 0);  // nothing fires before the level starts
    EXPECT_EQ(barFill(t), 1.0f);

    t.level().StartLevel();
    t.world.step();  // the turret sees the start in this frame's tick and starts its first wait
    const double start = t.world.time().time;
    std::vector<double> shotTimes;
    std::vector<float> fillBeforeShot, fillHalfway;
    bool spawnerShot = false;
    int seen = 0;
    float previousFill = barFill(t);
    while (t.world.time().time < start + 3.7) {
        if (!spawnerShot && t.world.time().time >= start + 1.2) {
            t.turret().Shoot();  // an extra shot between two timed ones
            spawnerShot = true;
            ++seen;
            EXPECT_EQ(barFill(t), 0.0f);
        }
        t.world.step();
        if (t.shotCount() > seen) {
            shotTimes.push_back(t.world.time().time - start);
            fillBeforeShot.push_back(previousFill);
            seen = t.shotCount();
            EXPECT_EQ(barFill(t), 0.0f);
        }
        if (!shotTimes.empty() && std::abs(t.world.time().time - start - shotTimes.back() - 0.5) < 0.025)
            fillHalfway.push_back(barFill(t));
        previousFill = barFill(t);
    }
    ASSERT_EQ(shotTimes.size(), 4u);  // 0.5, 1.5, 2.5, 3.5 after the start
    for (std::size_t i = 0; i < shotTimes.size(); ++i) EXPECT_NEAR(shotTimes[i], 0.5 + static_cast<double>(i), 0.03);
    EXPECT_EQ(t.shotCount(), 5);
    // The bar fills in ShootingRate seconds (1 s, 0.05 per frame), seen at the end of the frame before each shot:
    // full before the first, 5 frames after the extra shot, 19 frames after a timed one; half full half a second
    // after each shot.
    EXPECT_EQ(fillBeforeShot[0], 1.0f);
    EXPECT_NEAR(fillBeforeShot[1], 0.25f, 1e-4f);
    EXPECT_NEAR(fillBeforeShot[2], 0.95f, 1e-4f);
    for (float f : fillHalfway) EXPECT_NEAR(f, 0.5f, 0.03f);
    EXPECT_EQ(fillHalfway.size(), 3u);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

struct SideCase {
    bool friendly;
    int layer;
    const char* tag;
};

class ShotStickman : public ::testing::TestWithParam<SideCase> {};

TEST_P(ShotStickman, FliesAtTheTargetInTheShootersLookLayerAndTag) {
    const SideCase& c = GetParam();
    LevelText text;
    text.turret["Friendly"] = c.friendly ? "true" : "false";
    text.turret["ShootForce"] = "8";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.world.step(2);  // aimed

    const host::Vec3 muzzle = t.entity("Turret/Head/Mount/Muzzle").position();
    t.turret().Shoot();
    ASSERT_EQ(t.shotCount(), 1);
    host::Entity& shot = *t.shots().front();
    EXPECT_LT(glm::length(shot.position() - muzzle), 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(shot.rotation(), host::Quat(1, 0, 0, 0))), 1.0f, 1e-6f);
    const game::ShootableStickman& stickman = *shot.find<game::ShootableStickman>();
    const host::Vec3 expected = host::normalize(host::Vec3(0, 2, 10) - muzzle) * 8.0f;
    EXPECT_LT(glm::length(stickman.velocity - expected), 1e-4f);

    const game::LevelManager& level = t.level();
    EXPECT_EQ(stickman.Renderer->sharedMaterial(), c.friendly ? level.FriendlyMaterial : level.EnemyMaterial);
    for (const char* path : {"", "Torso", "Torso/Head"}) {
        host::Entity* e = *path ? shot.findPath(path) : &shot;
        ASSERT_NE(e, nullptr) << path;
        EXPECT_EQ(e->layer(), c.layer) << path;
        EXPECT_EQ(e->tag(), c.tag) << path;
    }
    const host::Entity& spare = *shot.findPath("Torso/Spare");  // inactive: left as authored
    EXPECT_EQ(spare.layer(), 0);
    EXPECT_NE(spare.tag(), c.tag);

    // The ragdoll keeps to the course: every frame tick, from the shot's first on, puts each bone back to the
    // shot's velocity; gravity only pulls a little between two ticks.
    t.world.step();
    const host::Vec3 before = shot.findPath("Torso")->position();
    t.world.step(10);
    const host::Vec3 travelled = shot.findPath("Torso")->position() - before;
    EXPECT_LT(glm::length(travelled - expected * 0.5f), 0.3f);  // of 4 units
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Turret, ShotStickman,
                         ::testing::Values(SideCase{true, 6, "Fshootable"}, SideCase{false, 7, "Eshootable"}),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                             return info.param.friendly ? "friendly" : "enemy";
                         });

TEST(TurretFiring, ATargetAtTheMuzzleGivesAShotAtRest) {
    LevelText text;
    text.target = "{ name: Target, position: [0, 1.5, 1] }";  // where the muzzle stands when aimed at it
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.world.step(2);
    t.turret().Shoot();
    ASSERT_EQ(t.shotCount(), 1);
    EXPECT_EQ(t.shots().front()->find<game::ShootableStickman>()->velocity, host::Vec3(0, 0, 0));
}

struct EndCase {
    const char* what;
    std::optional<float> endsAt;  // seconds after the start; negative: before it
    int shots;                    // fired in the 6 s after the start
};

class TurretChain : public ::testing::TestWithParam<EndCase> {};

TEST_P(TurretChain, StopsAtTheFirstWaitThatEndsAfterTheLevelHasEnded) {
    const EndCase& c = GetParam();
    TurretLevel t;
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.world.step();
    if (c.endsAt && *c.endsAt < 0) t.level().LevelEnded = true;
    t.level().StartLevel();
    const double start = t.world.time().time;
    while (t.world.time().time < start + 6) {
        if (c.endsAt && t.world.time().time >= start + *c.endsAt) t.level().LevelEnded = true;
        t.world.step();
    }
    EXPECT_EQ(t.shotCount(), c.shots);
    if (c.endsAt) {
        t.runUntil(static_cast<float>(start) + 12);
        EXPECT_EQ(t.shotCount(), c.shots);  // and it never starts again
    }
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Turret, TurretChain,
                         ::testing::Values(EndCase{"never", std::nullopt, 6},
                                           // The first timed shot fires even when the level has ended meanwhile.
                                           EndCase{"before_the_start", -1.0f, 1},
                                           EndCase{"during_the_initial_delay", 0.3f, 1},
                                           EndCase{"after_the_second_shot", 1.7f, 2}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.what; });

}  // namespace

namespace {

TEST(TurretFiring, AZeroInitialDelayKeepsTheBarFullWhilePaused) {
    LevelText text;
    text.turret["InitialDelay"] = "0";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.world.step();
    t.world.time().timeScale = 0;  // paused before the start: a zero fill time over a zero delta
    t.world.step(3);
    EXPECT_EQ(barFill(t), 1.0f);
}

}  // namespace
