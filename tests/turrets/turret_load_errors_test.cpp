// The turret's load errors: each broken rule of a turret's content is reported at the turret's component in the
// file (a damage zone's or a burst's at theirs), as FILE:LINE:COLUMN: Component.Field: ..., and the scene does not
// start; a classic turret needs no shot template or timers.
#include <gtest/gtest.h>

#include <string>

#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

/// Where the loader places issues about the turret's component: its key in the scene text.
const std::string kAt = "inline.yaml:6:7: ";

// One row of the load-error table. The test starts from a fresh default scene text, lets the row
// change it, builds the level from the result and compares the reported errors with the row's
// line. A row should therefore break a single rule, because a second error would make the
// comparison fail.
struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* what;
    // A plain function pointer, so a row's lambda must not capture anything. It changes the text
    // in place, before the scene is loaded.
    void (*edit)(LevelText&);
    // The full line with its position, compared character by character.
    std::string expected;  // empty: the scene loads
};

// Rows built with kAt rely on it being defined above, since namespace-scope objects in one source
// file are initialised in order. The other rows spell out their own position: a ShootForce out of
// range is reported at 21:21, at the value's own place, while a zero ShootingRate is reported at
// the component. These numbers count lines and columns of the edited scene text, so adding or
// moving a line in the shared text shifts them.
const ErrorCase kCases[] = {
    {"laser_with_two_points", [](LevelText& l) { l.laserPoints = "[[0, 0, 0], [0, 0, 0]]"; },
     kAt + "Turret.lineRenderer: the laser sight 'Laser' needs three points (muzzle, target, past the target); "
           "found 2"},
    {"laser_with_four_points", [](LevelText& l) { l.laserPoints = "[[0, 0, 0], [0, 0, 0], [0, 0, 0], [1, 1, 1]]"; },
     kAt + "Turret.lineRenderer: the laser sight 'Laser' needs three points (muzzle, target, past the target); "
           "found 4"},
    {"barrel_without_Shoot", [](LevelText& l) { l.barrelController = "animations/no-shoot"; },
     kAt + "Turret.BarrelAnim: the barrel's animator on 'Turret' must play a controller with a trigger \"Shoot\"; "
           "'animations/no-shoot' has none"},
    {"barrel_without_controller", [](LevelText& l) { l.barrelController = "~"; },
     kAt + "Turret.BarrelAnim: the barrel's animator on 'Turret' must play a controller with a trigger \"Shoot\"; "
           "it has no controller"},
    // The main camera's own rule speaks for the turret, which reads the level there.
    {"main_camera_without_a_camera", [](LevelText& l) { l.mainCamera = "Mark"; },
     "inline.yaml:1:13: Scene.mainCamera: an entity with a Camera to draw the scene; 'Mark' has none"},
    {"shot_template_unset", [](LevelText& l) { l.turret["ShootableStickman"] = ""; },
     kAt + "Turret.ShootableStickman: a required reference with ShootStickmen (a template path) on 'Turret', not "
           "set"},
    {"shot_template_without_ShootableStickman", [](LevelText& l) { l.turret["ShootableStickman"] = "templates/plain"; },
     kAt + "Turret.ShootableStickman: the root of 'templates/plain' must carry a ShootableStickman"},
    {"shot_template_without_Renderer",
     [](LevelText& l) { l.turret["ShootableStickman"] = "templates/shot-without-renderer"; },
     kAt + "Turret.ShootableStickman: the ShootableStickman on the root of 'templates/shot-without-renderer' must "
           "have its Renderer set (it takes the side material)"},
    {"negative_shot_force", [](LevelText& l) { l.turret["ShootForce"] = "-1"; },
     "inline.yaml:21:21: Turret.ShootForce: a number from 0 to 60, got '-1'"},
    {"huge_shot_force", [](LevelText& l) { l.turret["ShootForce"] = "2147483647"; },
     "inline.yaml:21:21: Turret.ShootForce: a number from 0 to 60, got '2147483647'"},
    {"zero_rate", [](LevelText& l) { l.turret["ShootingRate"] = "0"; },
     kAt + "Turret.ShootingRate: with ShootStickmen a number greater than 0 (seconds between timed shots) on "
           "'Turret'; got 0"},
    {"negative_initial_delay", [](LevelText& l) { l.turret["InitialDelay"] = "-0.5"; },
     kAt + "Turret.InitialDelay: with ShootStickmen a number of at least 0 (seconds before the first timed shot) on "
           "'Turret'; got -0.5"},
    {"target_unset", [](LevelText& l) { l.turret["Target"] = ""; },
     kAt + "Turret.Target: a required reference (an entity path) on 'Turret', not set"},
    {"cooldown_bar_unset", [](LevelText& l) { l.turret["ShotCooldownStatusBar"] = ""; },
     kAt + "Turret.ShotCooldownStatusBar: a required reference (the path of an entity with a UiImage) on 'Turret', not "
           "set"},
    {"three_blocks", [](LevelText& l) { l.turret["Blocks"] = "[Turret/Block 0, Turret/Block 1, Turret/Block 2]"; },
     kAt + "Turret.Blocks: the turret on 'Turret' crumbles in four steps and needs four blocks; found 3"},
    {"block_without_renderer",
     [](LevelText& l) { l.turret["Blocks"] = "[Turret/Block 0, Turret/Block 1, Turret/Block 2, Turret/DebrisPoint]"; },
     kAt + "Turret.Blocks: the block 'DebrisPoint' needs a renderer (its crumbling effect takes its material)"},
    // A block listed twice would be gone when its second turn came, and the turret could never fall.
    {"block_listed_twice",
     [](LevelText& l) { l.turret["Blocks"] = "[Turret/Block 0, Turret/Block 1, Turret/Block 1, Turret/Block 3]"; },
     kAt + "Turret.Blocks: each block crumbles once, so the four must be different entities; 'Block 1' is listed "
           "twice"},
    {"animated_pulse_without_TakeDamage", [](LevelText& l) { l.turret["AnimatePulseOnGettingDamage"] = "true"; },
     kAt + "Turret.AnimatePulseOnGettingDamage: damage pulses play the trigger \"TakeDamage\" on the animator of "
           "the turret's own entity 'Turret'; 'animations/barrel' has no such trigger"},
    {"animated_pulse_with_TakeDamage",
     [](LevelText& l) {
         // The counterpart of the case above, which sets the same flag but keeps a controller that
         // has no "TakeDamage".
         l.turret["AnimatePulseOnGettingDamage"] = "true";
         // The barrel's animator and the one on the turret's own entity are the same here, both on
         // 'Turret'. This controller must therefore offer "Shoot" as well as "TakeDamage", or the
         // barrel rule would report an error instead.
         l.barrelController = "animations/body";
     },
     ""},
    {"damage_effect_without_particles", [](LevelText& l) { l.turret["DamageParticleSystem"] = "templates/plain"; },
     kAt + "Turret.DamageParticleSystem: the root of 'templates/plain' must carry a ParticleEffect (it takes the "
           "block's or the side's material)"},
    {"debris_without_pieces", [](LevelText& l) { l.turret["StuntDouble"] = "templates/debris-without-pieces"; },
     kAt + "Turret.StuntDouble: the TurretExplosion on 'Debris' in 'templates/debris-without-pieces' needs rigid "
           "bodies on its entity or below to push; it has none"},
    {"stunt_double_unset", [](LevelText& l) { l.turret["StuntDouble"] = ""; },
     kAt + "Turret.StuntDouble: a required reference (a template path) on 'Turret', not set"},
    {"debris_point_unset", [](LevelText& l) { l.turret["StuntDoubleSpawnPoint"] = ""; },
     kAt + "Turret.StuntDoubleSpawnPoint: a required reference (an entity path) on 'Turret', not set"},
    {"hit_point_label_unset", [](LevelText& l) { l.turret["HpText"] = ""; },
     kAt + "Turret.HpText: a required reference (the path of an entity with a UiText) on 'Turret', not set"},
    {"flash_material_unset", [](LevelText& l) { l.turret["FlashMat"] = ""; },
     kAt + "Turret.FlashMat: a required reference (a material path) on 'Turret', not set"},
    {"zone_without_trigger",
     [](LevelText& l) {
         // The collider is there but not marked as a trigger, so only the trigger rule breaks; the
         // turret above the zone is still found. Column 57 in the expected line is where the
         // TurretDamageManager key begins in this string, so rewording the text before it moves
         // the position.
         l.zone = "        components: { BoxCollider: { size: [1, 1, 1] }, TurretDamageManager: {} }\n";
     },
     "inline.yaml:50:57: TurretDamageManager.stikmanColliders: the damage zone 'Zone' counts the stickmen inside a "
     "trigger collider on its own entity; it has none"},
    {"zone_without_turret",
     [](LevelText& l) {
         // Here the collider is a trigger, but the zone stands at the top level of the scene with
         // no turret on it or above it. Column 73 is again the start of the TurretDamageManager
         // key.
         l.extra =
             "  - { name: Loose Zone, components: { BoxCollider: { isTrigger: true }, TurretDamageManager: {} } }\n";
     },
     "inline.yaml:82:73: TurretDamageManager.turret: the damage zone 'Loose Zone' hands its count to a Turret on its "
     "own entity or an ancestor; there is none"},
    {"zone_under_the_turret",
     [](LevelText& l) {
         // Meets both rules that the two cases above break: a trigger collider on the zone's own
         // entity, and a turret found on an ancestor.
         l.zone = "        components: { BoxCollider: { isTrigger: true }, TurretDamageManager: {} }\n";
     },
     ""},
    {"burst_without_pieces",
     [](LevelText& l) { l.extra = "  - { name: Rubble, components: { TurretExplosion: { ExplosionForce: 1 } } }\n"; },
     "inline.yaml:82:35: TurretExplosion.ExplosionForce: the burst on 'Rubble' needs rigid bodies on its entity or "
     "below to push; it has none"},
    // A rate of 0 would take hit points on every frame.
    {"zero_damage_tick_rate", [](LevelText& l) { l.turret["DamageTickRate"] = "0"; },
     "inline.yaml:12:25: Turret.DamageTickRate: a number greater than 0, got '0'"},
    // The classic variant fires no shot stickmen and runs no timers.
    {"classic_turret_without_shot_or_timers",
     [](LevelText& l) {
         // Switches off the rules that hold only with ShootStickmen. With it left on, each of the
         // next three values would be an error of its own.
         l.turret["ShootStickmen"] = "false";
         // The same empty reference that shot_template_unset expects to be refused.
         l.turret["ShootableStickman"] = "";
         l.turret["ShootingRate"] = "0";
         // Below the minimum of 0 that applies to a turret with timed shots, just as the rate of 0
         // above is outside its range.
         l.turret["InitialDelay"] = "-1";
     },
     ""},
};

// Holds no state: each case builds its own text and level, so no edit can leak into another case.
class TurretLoadErrors : public ::testing::TestWithParam<ErrorCase> {};

// Runs once per row and takes one of two paths: a row without an expected line must load cleanly,
// any other must fail with exactly that line.
TEST_P(TurretLoadErrors, ReportsTheBrokenRuleAtTheTurret) {
    const ErrorCase& c = GetParam();
    LevelText text;
    // Must come before the level is built, because the constructor loads the scene from the text
    // and the result is read straight afterwards.
    c.edit(text);
    TurretLevel t(text);
    if (c.expected.empty()) {
        EXPECT_TRUE(t.loaded);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(t.errorLines.empty()) << t.errorLines.front();
        // Leaves before the checks below, which demand a failed load.
        return;
    }
    EXPECT_FALSE(t.loaded);
    // Compares the whole list, not just its first entry, so follow-on errors count as failures
    // too. For main_camera_without_a_camera this proves that the camera's error stands alone and
    // the turret adds none of its own.
    EXPECT_EQ(t.errorLines, std::vector<std::string>{c.expected});
}

// The generator names each case after its row, so a failure reads as, for example,
// Turret/TurretLoadErrors.ReportsTheBrokenRuleAtTheTurret/zero_rate instead of ending in a bare
// index. A new row in the table is picked up without any change here.
INSTANTIATE_TEST_SUITE_P(Turret, TurretLoadErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.what; });

}  // namespace
