// Damage ticks, pulses and flashes through the frame loop: a tick takes one hit point per attacker (not per
// DptPerStickman) until the level ends, counts the ticks with attackers and pulses at the interval; a pulse
// plays "TakeDamage", a half-size effect and a flash; a flash (also from the space bar) shows the flash material
// on every active mesh renderer of the turret for FlashTime and then gives each its own materials back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/animation/animator.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_effect.h"
#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

/// A classic turret without a damage zone (the test sets the damage per tick), with a two-slot renderer and an
/// inactive one beside its four blocks.
LevelText flashingTurret() {
    LevelText text;
    text.turret["ShootStickmen"] = "false";
    text.turretChildren =
        "      - { name: Banner, components: { MeshRenderer: { materials: [materials/block-0, materials/stone] } } }\n"
        "      - { name: Hidden, active: false, components: { MeshRenderer: { materials: [materials/stone] } } }\n";
    return text;
}

std::string shortName(const std::shared_ptr<host::Material>& m) {
    if (!m) return "none";
    const std::string prefix = "materials/";
    return m->path.rfind(prefix, 0) == 0 ? m->path.substr(prefix.size()) : m->path;
}

/// What the turret's mesh renderers show: one entry per renderer, slots joined by commas.
std::string looks(TurretLevel& t) {
    std::string out;
    for (const char* path :
         {"Turret/Block 0", "Turret/Block 1", "Turret/Block 2", "Turret/Block 3", "Turret/Banner", "Turret/Hidden"}) {
        const host::Entity* e = t.world.scene().findPath(path);
        if (!e || e->destroyed()) continue;
        if (!out.empty()) out += " ";
        std::string slots;
        for (const auto& m : e->find<host::MeshRenderer>()->sharedMaterials())
            slots += (slots.empty() ? "" : ",") + shortName(m);
        out += slots;
    }
    return out;
}

const std::string kOwnLooks = "block-0 block-1 block-2 block-3 block-0,stone stone";
const std::string kFlashed = "flash flash flash flash flash,flash stone";

struct TickCase {
    const char* what;
    int attackers;
    int interval;
    bool endedFirst;
    std::string pulses;  // one character per tick: P pulsed, - not
    int hp;              // after the four ticks
    int ticksSincePulse;
};

class TurretDamageTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TurretDamageTicks, TakeOneHitPointPerAttackerAndPulseAtTheInterval) {
    const TickCase& c = GetParam();
    LevelText text = flashingTurret();
    text.turret["DamageAnimationIntervalInTicks"] = std::to_string(c.interval);
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.openTrace();
    t.turret().currentDPT = c.attackers;  // DptPerStickman is 10: it plays no part in a tick
    if (c.endedFirst) t.level().LevelEnded = true;
    t.runUntil(4.5f);

    std::string pulses;
    int expectedHp = 100;
    for (const testing_support::TraceEvent& e : t.events("damage_tick")) {
        pulses += e["pulse"] == "true" ? "P" : "-";
        EXPECT_EQ(e["count"], std::to_string(c.attackers));
        if (!c.endedFirst) expectedHp -= c.attackers;
        EXPECT_EQ(e["hp"], std::to_string(expectedHp));
    }
    EXPECT_EQ(pulses, c.pulses);
    EXPECT_EQ(t.turret().HP, c.hp);
    EXPECT_EQ(t.turret().damageTicksSincePulse(), c.ticksSincePulse);
    // Each pulse flashed; the last one, 0.5 s ago, is over.
    EXPECT_EQ(looks(t), kOwnLooks);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

const TickCase kTickCases[] = {
    {"no_attackers", 0, 2, false, "----", 100, 0},
    {"three_attackers_every_second_tick", 3, 2, false, "-P-P", 88, 0},
    {"three_attackers_every_tick", 3, 1, false, "PPPP", 88, 0},
    {"negative_interval_never_pulses", 3, -1, false, "----", 88, 4},
    // An interval of 0 pulses on every tick, with or without attackers.
    {"interval_zero_without_attackers", 0, 0, false, "PPPP", 100, 0},
    {"interval_zero_with_attackers", 3, 0, false, "PPPP", 88, 0},
    // After the end the ticks still count, pulse and flash, but take no hit points.
    {"after_the_end", 3, 1, true, "PPPP", 100, 0},
};

INSTANTIATE_TEST_SUITE_P(Turret, TurretDamageTicks, ::testing::ValuesIn(kTickCases),
                         [](const ::testing::TestParamInfo<TickCase>& info) { return info.param.what; });

struct PulseCase {
    const char* what;
    bool animate;
    bool particles;
};

class TurretPulse : public ::testing::TestWithParam<PulseCase> {};

TEST_P(TurretPulse, ShakesPuffsAsTheSwitchesSayAndAlwaysFlashes) {
    const PulseCase& c = GetParam();
    LevelText text = flashingTurret();
    text.barrelController = "animations/body";
    text.turret["Friendly"] = "false";
    text.turret["DamageAnimationIntervalInTicks"] = "1";
    text.turret["AnimatePulseOnGettingDamage"] = c.animate ? "true" : "false";
    text.turret["PlayParticleSystemOnDamage"] = c.particles ? "true" : "false";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.entity("Turret").setPosition({0, 0, 4});
    t.turret().currentDPT = 1;
    t.runUntil(0.9f);
    EXPECT_EQ(looks(t), kOwnLooks);

    t.runUntil(1.15f);  // the tick and its pulse came at about 1.05 s
    EXPECT_EQ(t.entity("Turret").find<host::Animator>()->currentState(), c.animate ? "Hit" : "Idle");
    const std::vector<host::Entity*> effects = t.roots("DamageEffect");
    ASSERT_EQ(effects.size(), c.particles ? 1u : 0u);
    if (c.particles) {
        EXPECT_EQ(effects[0]->position(), host::Vec3(0, 0.5f, 4.5f));  // the debris point
        EXPECT_EQ(effects[0]->localScale(), host::Vec3(0.5f));
        EXPECT_EQ(shortName(effects[0]->find<host::ParticleEffect>()->sharedMaterial()), "enemy");
    }
    EXPECT_EQ(looks(t), kFlashed);

    t.runUntil(1.5f);  // FlashTime 0.3
    EXPECT_EQ(looks(t), kOwnLooks);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Turret, TurretPulse,
                         ::testing::Values(PulseCase{"neither", false, false}, PulseCase{"shake", true, false},
                                           PulseCase{"puff", false, true}, PulseCase{"both", true, true}),
                         [](const ::testing::TestParamInfo<PulseCase>& info) { return info.param.what; });

class TurretFlash : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(t.loaded) << t.errorLines.front(); }
    void pressSpace() {
        t.world.input().press(host::Key::Space);
        t.world.step();
        t.world.input().release(host::Key::Space);
    }
    TurretLevel t{flashingTurret()};
};

TEST_F(TurretFlash, TheSpaceBarFlashesEveryActiveMeshRendererForFlashTime) {
    t.runUntil(0.5f);
    pressSpace();
    EXPECT_EQ(looks(t), kFlashed);
    t.runUntil(0.75f);
    EXPECT_EQ(looks(t), kFlashed);
    t.runUntil(0.9f);
    EXPECT_EQ(looks(t), kOwnLooks);
}

TEST_F(TurretFlash, OverlappingFlashesEndWithTheLastAndLeaveTheOwnLooks) {
    t.runUntil(0.5f);
    pressSpace();  // on until 0.85 s
    t.runUntil(0.7f);
    pressSpace();  // on until 1.05 s
    t.runUntil(0.95f);
    EXPECT_EQ(looks(t), kFlashed);
    t.runUntil(2);
    EXPECT_EQ(looks(t), kOwnLooks);
}

TEST_F(TurretFlash, ABlockThatCrumblesDuringAFlashIsSkippedAndItsEffectKeepsItsOwnLook) {
    t.turret().currentDPT = 30;  // the tick at about 1.05 s crumbles Block 3
    t.runUntil(0.9f);
    pressSpace();  // on until 1.25 s
    t.runUntil(1.15f);
    EXPECT_FALSE(t.exists("Turret/Block 3"));
    t.runUntil(1.5f);
    EXPECT_EQ(looks(t), "block-0 block-1 block-2 block-0,stone stone");
    const std::vector<host::Entity*> effects = t.roots("DamageEffect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(shortName(effects[0]->find<host::ParticleEffect>()->sharedMaterial()), "block-3");
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

}  // namespace
