// Turret aiming and the laser sight through the frame loop: the aiming points and both cranks follow the target
// wherever it stands (also straight above the turret and with the turret turned), and the laser's three points
// run from the muzzle through the target and on along the target's forward axis.
#include <gtest/gtest.h>

#include <cmath>

#include "host/core/math.h"
#include "host/render/line_renderer.h"
#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

void expectNear(host::Vec3 actual, host::Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

struct AimCase {
    const char* what;
    host::Vec3 turretPosition;
    float turretYaw;  // degrees about the vertical axis
    host::Vec3 target;
};

class TurretAim : public ::testing::TestWithParam<AimCase> {};

TEST_P(TurretAim, CranksAndAimingPointsFollowTheTarget) {
    const AimCase& c = GetParam();
    LevelText text;
    text.target = "{ name: Target, position: [" + std::to_string(c.target.x) + ", " + std::to_string(c.target.y) +
                  ", " + std::to_string(c.target.z) + "] }";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    host::Entity& turret = t.entity("Turret");
    turret.setPosition(c.turretPosition);
    turret.setRotation(host::eulerDegrees(0, c.turretYaw, 0));
    // Not started: a turret aims before the level begins.
    t.world.step(2);

    host::Entity& head = t.entity("Turret/Head");
    host::Entity& mount = t.entity("Turret/Head/Mount");
    const host::Vec3 headPos = head.position();
    expectNear(t.entity("AimY").position(), {c.target.x, headPos.y, c.target.z}, "aimY at the crank's height");
    expectNear(t.entity("AimX").position(), c.target, "aimX on the target");

    const host::Vec3 flat{c.target.x - headPos.x, 0, c.target.z - headPos.z};
    if (glm::dot(flat, flat) > 1e-6f) {
        expectNear(head.forward(), host::normalize(flat), "LeftRightCrank turns about the vertical axis only");
        EXPECT_NEAR(head.up().y, 1.0f, 1e-4f);
    }
    expectNear(mount.forward(), host::normalize(c.target - mount.position()), "UpDownCrank looks at the target");
    for (float v : {head.rotation().w, head.rotation().x, mount.rotation().w, mount.rotation().y})
        EXPECT_TRUE(std::isfinite(v)) << c.what;

    // The target moves: the next frame follows it.
    const host::Vec3 moved = c.target + host::Vec3(3, -1, 2);
    t.entity("Target").setPosition(moved);
    t.world.step();
    expectNear(t.entity("AimX").position(), moved, "aimX follows");
    expectNear(mount.forward(), host::normalize(moved - mount.position()), "UpDownCrank follows");
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(
    Turret, TurretAim,
    ::testing::Values(AimCase{"ahead and above", {0, 0, 0}, 0, {0, 5, 10}},
                      AimCase{"to the side and below", {0, 0, 0}, 0, {6, -2, 1}},
                      AimCase{"behind", {0, 0, 0}, 0, {-3, 2, -8}},
                      AimCase{"turret moved and turned", {4, 1, -2}, 90, {-5, 3, 7}},
                      // aimY lands on the crank itself: it keeps its heading instead of turning to nothing.
                      AimCase{"straight above the crank", {0, 0, 0}, 0, {0, 6, 0}}),
    [](const ::testing::TestParamInfo<AimCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

struct LaserCase {
    const char* what;
    host::Vec3 targetEuler;  // degrees
    float extraLength;
};

class TurretLaser : public ::testing::TestWithParam<LaserCase> {};

TEST_P(TurretLaser, RunsFromTheMuzzleThroughTheTargetAndOnAlongItsForwardAxis) {
    const LaserCase& c = GetParam();
    LevelText text;
    text.turret["AdditionalLaserLength"] = std::to_string(c.extraLength);
    text.target = "{ name: Target, position: [2, 3, 9], rotation: [" + std::to_string(c.targetEuler.x) + ", " +
                  std::to_string(c.targetEuler.y) + ", " + std::to_string(c.targetEuler.z) + "] }";
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    // The laser is placed before the cranks turn in a frame, so the muzzle it starts from is settled by frame 2.
    t.world.step(2);

    const host::LineRenderer& line = *t.entity("Turret/Laser").find<host::LineRenderer>();
    ASSERT_EQ(line.positionCount(), 3);
    host::Entity& target = t.entity("Target");
    expectNear(line.position(0), t.entity("Turret/Head/Mount/Muzzle").position(), "point 0 at the muzzle");
    expectNear(line.position(1), {2, 3, 9}, "point 1 at the target");
    expectNear(line.position(2), host::Vec3(2, 3, 9) + target.forward() * c.extraLength, "point 2 past the target");
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Turret, TurretLaser,
                         ::testing::Values(LaserCase{"facing_away", {0, 0, 0}, 2},
                                           LaserCase{"turned", {30, -70, 10}, 1.5f},
                                           LaserCase{"no_extra_length", {0, 45, 0}, 0},
                                           LaserCase{"negative_length_points_back", {0, 0, 0}, -1}),
                         [](const ::testing::TestParamInfo<LaserCase>& info) { return info.param.what; });

}  // namespace
