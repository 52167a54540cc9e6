// The main camera's CameraShake through the frame loop: a turret's damage pulse shakes it, its fall shakes it
// harder, the shake follows the world's seed and not the game's generator, it ends with the camera exactly at its rest
// pose, and a paused game (time scale 0) holds the view still.
#include "utilities/camera_shake.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

const host::Vec3 kRest{0.3f, 9, -22};

/// A classic turret taking one hit point per tick (one tick a second, a pulse on each), its camera shaking.
LevelText shakenTurret(int hp) {
    LevelText text;
    text.turret["ShootStickmen"] = "false";
    text.turret["HP"] = std::to_string(hp);
    text.turret["DamageAnimationIntervalInTicks"] = "1";
    text.cameraComponents =
        "      CameraShake: { HitAmplitude: 0.1, HitDuration: 0.5, FallAmplitude: 0.6, FallDuration: 1, "
        "Frequency: 12 }\n";
    return text;
}

struct ShakeRun {
    std::vector<host::Vec3> path;  // the camera's position after every frame
    float largest = 0;             // its largest distance from the rest pose
};

ShakeRun shake(int hp, std::uint64_t seed = 1) {
    TurretLevel t(shakenTurret(hp));
    EXPECT_TRUE(t.loaded) << (t.errorLines.empty() ? "" : t.errorLines.front());
    if (!t.loaded) return {};
    t.world.random().reseed(seed);
    host::Entity& camera = t.entity("Main Camera");
    camera.setPosition(kRest);
    t.turret().currentDPT = 1;
    ShakeRun run;
    while (t.world.time().time < 3) {
        t.world.step();
        run.path.push_back(camera.position());
        run.largest = std::max(run.largest, host::distance(camera.position(), kRest));
    }
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
    return run;
}

TEST(CameraShake, APulseShakesTheCameraAFallHarderAndBothEndExactlyAtRest) {
    const ShakeRun pulses = shake(100);  // pulses at 1 s and 2 s, each over by the next
    EXPECT_GT(pulses.largest, 0.02f);
    EXPECT_LE(pulses.largest, 0.1f + 1e-5f);
    EXPECT_EQ(pulses.path[10], kRest) << "nothing shakes before the first tick";
    EXPECT_EQ(pulses.path.back(), kRest);

    const ShakeRun fall = shake(1);  // the first tick brings the turret down
    EXPECT_GT(fall.largest, 0.2f);
    EXPECT_LE(fall.largest, 0.6f + 1e-5f);
    EXPECT_EQ(fall.path.back(), kRest);
}

TEST(CameraShake, DrawsFromTheSeedNotFromTheGamesGenerator) {
    // The same world seed shakes the same way whatever state the game's generator is in, so a shake never
    // changes what the game draws next.
    const ShakeRun a = shake(1, 1), b = shake(1, 99);
    ASSERT_FALSE(a.path.empty());
    EXPECT_EQ(a.path, b.path);
}

TEST(CameraShake, HoldsStillWhilePausedAndGoesOnAfter) {
    TurretLevel t(shakenTurret(1));
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    host::Entity& camera = t.entity("Main Camera");
    camera.setPosition(kRest);
    t.turret().currentDPT = 1;
    t.runUntil(1.2f);  // the fall came at about 1.05 s
    auto* shakeOf = camera.find<game::CameraShake>();
    ASSERT_TRUE(shakeOf->shaking());
    const host::Vec3 held = camera.position();
    ASSERT_NE(held, kRest);

    t.world.time().timeScale = 0;  // what the pause does
    for (int i = 0; i < 40; ++i) {
        t.world.step();
        ASSERT_EQ(camera.position(), held) << "paused frame " << i;
    }
    t.world.time().timeScale = 1;
    t.world.step();
    EXPECT_NE(camera.position(), held);
    t.runUntil(3);
    EXPECT_FALSE(shakeOf->shaking());
    EXPECT_EQ(camera.position(), kRest);
}

}  // namespace
