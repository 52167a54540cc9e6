// The turret's damage zone through the frame loop and real trigger contacts: it counts each live stickman of the
// opposing side inside it once (however many of its colliders overlap), skips the dead, its own side and
// entities that only carry the tag, follows stickmen in and out step by step, and its count is the hit points a
// tick takes (one per attacker, whatever DptPerStickman says).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stickmen/stickman_controller.h"
#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

/// A classic turret with its damage zone 3 units in front of it (a 6 x 4 x 2 box around z = -3) and the level's
/// target manager, so fighting stickmen can stand in the scene.
LevelText zoneLevel(bool friendlyTurret) {
    LevelText text;
    text.turret["ShootStickmen"] = "false";
    text.turret["Friendly"] = friendlyTurret ? "true" : "false";
    text.zone =
        "        components:\n"
        "          BoxCollider: { size: [6, 4, 2], isTrigger: true }\n"
        "          TurretDamageManager: {}\n";
    text.cameraComponents =
        "      TargetManager: { EnemyCastle: Target, FriendlyCastle: Target, StickmanSorting: Target, "
        "FriendlyAttackingPosition1: Target, FriendlyAttackingPosition2: Target, EnemyAttackingPosition1: Target, "
        "EnemyAttackingPosition2: Target }\n";
    return text;
}

struct Figure {
    const char* kind;  // "enemy", "friendly" (stickmen) or "prop" (tagged "Enemy", no controller)
    bool dead;
    bool inside;
};

struct ZoneCase {
    const char* what;
    bool friendlyTurret;
    std::vector<Figure> figures;
    int attackers;
};

class TurretDamageZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(TurretDamageZone, CountsEachLiveOpposingStickmanInsideOnce) {
    const ZoneCase& c = GetParam();
    LevelText text = zoneLevel(c.friendlyTurret);
    for (std::size_t i = 0; i < c.figures.size(); ++i) {
        const Figure& f = c.figures[i];
        const std::string tmpl = std::string(f.kind) == "prop" ? "enemy-prop" : std::string("stickman-") + f.kind;
        text.extra += "  - { template: templates/" + tmpl + ", name: Figure " + std::to_string(i) + ", position: [" +
                      std::to_string(static_cast<int>(i) - 2) + ", -1, " + (f.inside ? "-3" : "-8") + "] }\n";
    }
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.world.step();
    for (std::size_t i = 0; i < c.figures.size(); ++i)
        if (c.figures[i].dead) t.entity("Figure " + std::to_string(i)).find<game::StickmanController>()->TriggerDeath();
    t.world.step(3);
    EXPECT_EQ(t.turret().currentDPT, c.attackers);

    // One hit point per attacker: DptPerStickman (10) plays no part.
    t.runUntil(1.5f);
    EXPECT_EQ(t.turret().HP, 100 - c.attackers);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

const ZoneCase kZoneCases[] = {
    {"three_enemies", true, {{"enemy", false, true}, {"enemy", false, true}, {"enemy", false, true}}, 3},
    {"own_side_ignored",
     true,
     {{"enemy", false, true}, {"friendly", false, true}, {"enemy", false, true}, {"friendly", false, true}},
     2},
    {"dead_ignored", true, {{"enemy", false, true}, {"enemy", true, true}, {"enemy", false, true}}, 2},
    {"enemy_turret_counts_friendlies",
     false,
     {{"friendly", false, true}, {"enemy", false, true}, {"friendly", true, true}, {"friendly", false, true}},
     2},
    {"outside_and_tag_only_ignored", true, {{"enemy", false, false}, {"prop", false, true}}, 0},
};

INSTANTIATE_TEST_SUITE_P(Turret, TurretDamageZone, ::testing::ValuesIn(kZoneCases),
                         [](const ::testing::TestParamInfo<ZoneCase>& info) { return info.param.what; });

TEST(TurretDamageZone, TheCountFollowsStickmenInAndOutAndStopsAtDeath) {
    LevelText text = zoneLevel(true);
    text.extra =
        "  - { template: templates/stickman-enemy, name: Walker, position: [0, -1, -8] }\n"
        "  - { template: templates/stickman-enemy, name: Stayer, position: [2, -1, -3] }\n";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    host::Entity& walker = t.entity("Walker");
    t.world.step(2);
    EXPECT_EQ(t.turret().currentDPT, 1);

    walker.setPosition({0, -1, -3});
    t.world.step(2);
    EXPECT_EQ(t.turret().currentDPT, 2);

    walker.setPosition({0, -1, -8});
    t.world.step(2);
    EXPECT_EQ(t.turret().currentDPT, 1);

    walker.setPosition({0, -1, -3});
    t.world.step(2);
    EXPECT_EQ(t.turret().currentDPT, 2);
    walker.find<game::StickmanController>()->TriggerDeath();
    t.world.step(2);
    EXPECT_EQ(t.turret().currentDPT, 1);

    // A stickman removed while inside stops counting.
    t.world.scene().destroy(t.entity("Stayer"));
    t.world.step(2);
    EXPECT_EQ(t.turret().currentDPT, 0);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

}  // namespace
