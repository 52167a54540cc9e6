// The debris of a fallen turret through the frame loop and the physics world: on its first frame its burst
// pushes every rigid-body piece away from a point half a unit under the debris (so upwards, as every piece sits
// higher), with a force that fades over 10 units, and never again.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "host/physics/rigidbody.h"
#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

TEST(TurretExplosion, TheDebrisBurstsOnceOnItsFirstFrame) {
    LevelText text;
    text.turret["ShootStickmen"] = "false";
    text.turret["HP"] = "0";  // falls on the first frame
    TurretLevel t(text);
    ASSERT_TRUE(t.loaded) << t.errorLines.front();
    t.world.step();
    ASSERT_EQ(t.roots("Debris").size(), 1u);
    host::Entity& debris = *t.roots("Debris")[0];
    host::Rigidbody& piece0 = *t.entity(debris.name() + "/Piece 0").find<host::Rigidbody>();
    host::Rigidbody& piece1 = *t.entity(debris.name() + "/Piece 1").find<host::Rigidbody>();
    EXPECT_EQ(piece0.velocity(), host::Vec3(0));

    t.world.step();  // the debris' first frame: the burst, then this frame's physics steps
    const host::Vec3 v0 = piece0.velocity(), v1 = piece1.velocity();
    for (const host::Vec3& v : {v0, v1}) {
        EXPECT_GT(v.y, 0) << "pushed up from under the debris";
        // ExplosionForce 40 on 2 kg over one 0.02 s step is at most 0.4 units per second.
        EXPECT_GT(glm::length(v), 0.1f);
        EXPECT_LE(glm::length(v), 0.4f + 1e-4f);
    }

    // No gravity on the pieces: only a second push would change their speed.
    t.world.step(20);
    EXPECT_NEAR(glm::length(piece0.velocity() - v0), 0, 1e-4f);
    EXPECT_NEAR(glm::length(piece1.velocity() - v1), 0, 1e-4f);
    EXPECT_TRUE(t.world.errors().empty()) << t.world.errors().front();
}

}  // namespace
