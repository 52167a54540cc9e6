// A turret's hit points through the frame loop: the label (a percentage, or the hit points below 100), the
// blocks crumbling one at a time or several in one frame as the thresholds pass, and the fall: the level's end
// flags (set once, by the first turret to fall), the debris, the effects and the turret's removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/line_renderer.h"
#include "host/render/particle_effect.h"
#include "host/ui/ui_text.h"
#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

/// A classic turret (no shots of its own) without a damage zone: the test sets the damage per tick itself.
LevelText classicTurret(int hp, float tickRate = 1) {
    LevelText text;
    text.turret["ShootStickmen"] = "false";
    text.turret["HP"] = std::to_string(hp);
    text.turret["DamageTickRate"] = std::to_string(tickRate);
    return text;
}

std::string label(TurretLevel& t) { return t.entity("HpLabel").find<host::UiText>()->text; }

/// Runs until the turret is gone or `seconds` have passed.
void runUntilFallen(TurretLevel& t, float seconds) {
    while (t.exists("Turret") && t.world.time().time < seconds) t.world.step();
}

struct LabelCase {
    const char* what;
    int hp;
    int damagePerTick;
    std::vector<std::string> labels;  // before the first tick, then after each tick
};

class TurretLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TurretLabel, ShowsTheRoundedPercentageOrTheHitPointsBelowAHundred) {
    const LabelCase& c = GetParam();
    TurretLevel t(classicTurret(c.hp));
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.turret().currentDPT = c.damagePerTick;
    t.world.step();
    EXPECT_EQ(label(t), c.labels[0]);
    // Ticks come a second after the first frame; the next frame's health step shows them.
    for (std::size_t i = 1; i < c.labels.size(); ++i) {
        t.runUntil(static_cast<float>(i) + 0.5f);
        EXPECT_EQ(label(t), c.labels[i]) << "after tick " << i;
    }
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

const LabelCase kLabelCases[] = {
    {"hundred", 100, 3, {"100", "97", "94"}},
    // One per cent is 150 / 100 = 1 in whole numbers, so the label starts above 100.
    {"hundred_fifty", 150, 5, {"150", "145"}},
    // 250 / 2: 249 / 2 = 124.5 and 247 / 2 = 123.5 both round to the even 124.
    {"halves_to_even", 250, 1, {"125", "124", "124"}},
    {"below_a_hundred_shows_hit_points", 99, 9, {"99", "90", "81"}},
    {"one_hit_point", 1, 0, {"1", "1"}},
    // The last tick overshoots: the label stays at 0 after the turret has gone, never negative.
    {"overshoot_on_the_fall", 100, 130, {"100", "0"}},
};

INSTANTIATE_TEST_SUITE_P(Turret, TurretLabel, ::testing::ValuesIn(kLabelCases),
                         [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.what; });

struct CrumbleCase {
    const char* what;
    int hp;
    int damagePerTick;
    float tickRate;
    std::string crumbles;  // "hp:block" per crumble, frames apart by " | "
};

/// The crumbles of the trace, those of one frame side by side, frames apart by " | ".
std::string crumbles(TurretLevel& t) {
    std::string out, frame;
    for (const testing_support::TraceEvent& e : t.events("block_crumbled")) {
        if (!out.empty()) out += e["frame"] == frame ? " " : " | ";
        frame = e["frame"];
        out += e["hp"] + ":" + e["block"];
    }
    return out;
}

class TurretCrumbling : public ::testing::TestWithParam<CrumbleCase> {};

TEST_P(TurretCrumbling, TheLastBlockGoesFirstAsEachThresholdPasses) {
    const CrumbleCase& c = GetParam();
    TurretLevel t(classicTurret(c.hp, c.tickRate));
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.openTrace();
    t.turret().currentDPT = c.damagePerTick;
    runUntilFallen(t, 30);
    EXPECT_FALSE(t.exists("Turret"));
    EXPECT_EQ(crumbles(t), c.crumbles);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

const CrumbleCase kCrumbleCases[] = {
    // Small steps meet each threshold exactly: one block at 75, 50, 25 and 0 per cent.
    {"small_steps", 100, 5, 0.05f, "75:Block 3 | 50:Block 2 | 25:Block 1 | 0:Block 0"},
    // 80 per cent in one tick passes three thresholds: three blocks in the same frame.
    {"three_at_once", 100, 80, 1, "20:Block 3 20:Block 2 20:Block 1 | -60:Block 0"},
    {"all_four_at_once", 100, 101, 1, "-1:Block 3 -1:Block 2 -1:Block 1 -1:Block 0"},
    // One per cent is 1 hit point: the thresholds are 75, 50 and 25 hit points, not per cent of 150.
    {"hundred_fifty", 150, 25, 0.05f, "75:Block 3 | 50:Block 2 | 25:Block 1 | 0:Block 0"},
    // One per cent is 2: thresholds at 150, 100 and 50 hit points.
    {"two_hundred", 200, 49, 0.05f, "102:Block 3 | 53:Block 2 | 4:Block 1 | -45:Block 0"},
    // Below 100 hit points one per cent is 0: every block waits for 0 and all go together.
    {"below_a_hundred", 99, 33, 0.05f, "0:Block 3 0:Block 2 0:Block 1 0:Block 0"},
};

INSTANTIATE_TEST_SUITE_P(Turret, TurretCrumbling, ::testing::ValuesIn(kCrumbleCases),
                         [](const ::testing::TestParamInfo<CrumbleCase>& info) { return info.param.what; });

TEST(TurretCrumbling, ABlockLeavesAnEffectInItsOwnLookWhereItStood) {
    TurretLevel t(classicTurret(100));
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.entity("Turret").setPosition({5, 0, 0});
    t.turret().currentDPT = 30;
    t.runUntil(1.5f);

    EXPECT_FALSE(t.exists("Turret/Block 3"));
    EXPECT_TRUE(t.exists("Turret/Block 2"));
    EXPECT_EQ(t.turret().Blocks.size(), 3u);
    const std::vector<host::Entity*> effects = t.roots("DamageEffect");
    ASSERT_EQ(effects.size(), 1u);
    const host::Entity& effect = *effects[0];
    EXPECT_EQ(effect.position(), host::Vec3(6, 0, 0));  // Block 3 at x 1 under the turret at x 5
    EXPECT_EQ(effect.rotation(), host::Quat(1, 0, 0, 0));
    EXPECT_EQ(effect.localScale(), host::Vec3(2));  // the template's
    EXPECT_EQ(effect.find<host::ParticleEffect>()->sharedMaterial()->path, "materials/block-3");
}

struct FallCase {
    const char* what;
    bool friendly;
    bool endedBefore;
};

class TurretFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(TurretFall, EndsTheLevelOnceLeavesDebrisAndGoes) {
    const FallCase& c = GetParam();
    LevelText text = classicTurret(0);
    text.turret["Friendly"] = c.friendly ? "true" : "false";
    // The laser outside the turret outlives it, so it shows whether the fall frame still aimed.
    text.turret["lineRenderer"] = "OuterLaser";
    text.extra =
        "  - { name: OuterLaser, components: { LineRenderer: { points: [[0, 0, 0], [0, 0, 0], [0, 0, 0]] } } }\n";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.openTrace();
    t.entity("Turret").setPosition({3, 0, 0});
    if (c.endedBefore) t.level().LevelEnded = true;
    t.world.step();

    const bool decides = !c.endedBefore;
    game::LevelManager& level = t.level();
    EXPECT_EQ(level.LevelFailed, decides && c.friendly);
    EXPECT_EQ(level.LevelCompleted, decides && !c.friendly);
    EXPECT_TRUE(level.LevelEnded);
    // A turret that decided the level is dead and skips its laser on that frame; one that did not still aims.
    const host::Vec3 laserTarget = t.entity("OuterLaser").find<host::LineRenderer>()->position(1);
    EXPECT_EQ(laserTarget, decides ? host::Vec3(0) : host::Vec3(0, 2, 10));

    EXPECT_FALSE(t.exists("Turret"));
    const host::Vec3 debrisPoint(3, 0.5f, 0.5f);
    ASSERT_EQ(t.roots("Debris").size(), 1u);
    EXPECT_EQ(t.roots("Debris")[0]->position(), debrisPoint);
    // The four blocks and the fall itself, the latter at the debris point in the side's material.
    int fallEffects = 0;
    for (host::Entity* e : t.roots("DamageEffect"))
        if (e->position() == debrisPoint) {
            ++fallEffects;
            EXPECT_EQ(e->find<host::ParticleEffect>()->sharedMaterial()->path,
                      c.friendly ? "materials/friendly" : "materials/enemy");
        }
    EXPECT_EQ(fallEffects, 1);
    EXPECT_EQ(t.roots("DamageEffect").size(), 5u);

    t.world.step(30);
    EXPECT_EQ(t.roots("Debris").size(), 1u);
    const auto fallen = t.events("turret_fallen");
    ASSERT_EQ(fallen.size(), 1u);
    EXPECT_EQ(fallen[0]["side"], c.friendly ? "friendly" : "enemy");
    EXPECT_EQ(fallen[0]["decided"], decides ? "true" : "false");
    const auto outcome = t.events("level_outcome");
    ASSERT_EQ(outcome.size(), decides ? 1u : 0u);
    if (decides) {
        EXPECT_EQ(outcome[0]["result"], c.friendly ? "lost" : "won");
    }
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Turret, TurretFall,
                         ::testing::Values(FallCase{"friendly_loses", true, false},
                                           FallCase{"enemy_wins", false, false},
                                           FallCase{"friendly_after_the_end", true, true},
                                           FallCase{"enemy_after_the_end", false, true}),
                         [](const ::testing::TestParamInfo<FallCase>& info) { return info.param.what; });

TEST(TurretFall, TwoTurretsFallingInOneFrameDecideTheLevelOnceAndBothGo) {
    LevelText text = classicTurret(100);
    text.extra =
        "  - { template: templates/turret, name: Enemy Turret, position: [6, 0, 0], components: "
        "{ Turret: { Friendly: false, Target: Target } } }\n";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.openTrace();
    // The same last tick for both, in the same frame.
    t.turret().currentDPT = 100;
    t.entity("Enemy Turret").find<game::Turret>()->currentDPT = 100;
    t.runUntil(1.5f);

    EXPECT_FALSE(t.exists("Turret"));
    EXPECT_FALSE(t.exists("Enemy Turret"));
    EXPECT_EQ(t.roots("Debris").size(), 2u);
    const auto fallen = t.events("turret_fallen");
    ASSERT_EQ(fallen.size(), 2u);
    EXPECT_EQ(fallen[0]["frame"], fallen[1]["frame"]);
    EXPECT_EQ(fallen[0]["decided"], "true");
    EXPECT_EQ(fallen[1]["decided"], "false");
    // Whichever fell first decided: exactly one outcome, the one of its side.
    const auto outcome = t.events("level_outcome");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["by"], fallen[0]["side"]);
    const game::LevelManager& level = t.level();
    EXPECT_TRUE(level.LevelEnded);
    EXPECT_NE(level.LevelFailed, level.LevelCompleted);
    EXPECT_EQ(level.LevelFailed, fallen[0]["side"] == "friendly");
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

}  // namespace
