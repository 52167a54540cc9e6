// The cone-twist joint holds a bone's swing within its two spans and its twist within the twist span, and lets
// it reach them: a bone hung from the world is spun about each axis of the joint frame in turn.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"

namespace host {
namespace {

using namespace physics_test;

struct ConeCase {
    const char* name;
    float swing1, swing2, twist;  // degrees, as authored
};

class PhysicsConeTwist : public PhysicsTest, public ::testing::WithParamInterface<ConeCase> {};

TEST_P(PhysicsConeTwist, HoldsEachLimitAsAuthored) {
    const ConeCase& k = GetParam();
    // The twist axis runs down the bone; the frame's second axis (swingAxis) is world x, its third world z.
    // Swing span 1 holds the turn that tips the twist axis towards swingAxis (about world z), span 2 the turn
    // towards the third axis (about world x).
    struct Spin {
        const char* about;
        Vec3 angularVelocity;
        float limit;
    };
    const Spin spins[] = {
        {"swing1", {0, 0, 3}, k.swing1}, {"swing2", {3, 0, 0}, k.swing2}, {"twist", {0, 3, 0}, k.twist}};
    for (const Spin& spin : spins) {
        SCOPED_TRACE(spin.about);
        scene = &world.resetScene("cone");
        Entity& bone = make("Bone", {0, 3, 0});
        auto& shape = bone.addComponent<CapsuleCollider>();
        shape.radius = 0.1f;
        shape.height = 1;
        shape.center = {0, -0.5f, 0};
        Rigidbody& rb = body(bone, false, false);
        auto& joint = bone.addComponent<ConeTwistJoint>();  // tied to the world at the bone's top
        joint.axis = {0, -1, 0};
        joint.swingAxis = {1, 0, 0};
        joint.swingSpan1 = k.swing1;
        joint.swingSpan2 = k.swing2;
        joint.twistSpan = k.twist;
        scene->start();
        world.step();
        rb.setAngularVelocity(spin.angularVelocity);
        float reached = 0;
        for (int i = 0; i < 100; ++i) {
            world.step();
            Quat q = bone.rotation();
            float angle =
                spin.angularVelocity.y != 0
                    ? std::abs(glm::degrees(2 * std::atan2(q.y, q.w)))  // a pure turn about y
                    : glm::degrees(std::acos(std::clamp(glm::dot(q * Vec3(0, -1, 0), Vec3(0, -1, 0)), -1.f, 1.f)));
            reached = std::max(reached, angle);
        }
        EXPECT_LT(reached, spin.limit + 3) << "overshot the limit";
        EXPECT_GT(reached, spin.limit - 3) << "stopped short of the limit";
        EXPECT_NEAR(glm::length(bone.position() - Vec3(0, 3, 0)), 0, 0.02f);  // the pivot holds
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, PhysicsConeTwist,
                         ::testing::Values(ConeCase{"narrowSwing1", 20, 50, 30}, ConeCase{"narrowSwing2", 50, 20, 10},
                                           ConeCase{"wideTwist", 35, 35, 70}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
