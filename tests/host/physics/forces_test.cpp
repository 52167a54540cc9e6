// Forces given with the Force and Acceleration modes act over the next physics step even when the Bullet body is
// rebuilt before that step (its first step, or a change of layer, kinematic flag or mass).
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace host {
namespace {

using namespace physics_test;

struct PushCase {
    const char* name;
    enum Change { FirstStep, Layer, Limp, Mass } change;
    ForceMode mode;
    float push, twist;  // the force (or acceleration) along x and the torque (or angular acceleration) about y
    float speed, spin;  // expected velocity along x and angular velocity about y after the step, SI units
};

/// Gives its body the push in its first-frame hook, or in its first frame tick together with the change.
struct Pusher : Component {
    PushCase row{};
    bool pushed = false;
    void push() {
        auto& rb = *entity().find<Rigidbody>();
        switch (row.change) {
            case PushCase::FirstStep:
                break;
            case PushCase::Layer:
                entity().setLayer(3);
                break;
            case PushCase::Limp:
                rb.setKinematic(false);
                break;
            case PushCase::Mass:
                rb.setMass(2);
                break;
        }
        rb.addForce({row.push, 0, 0}, row.mode);
        rb.addTorque({0, row.twist, 0}, row.mode);
        pushed = true;
    }
    void onFirstFrame() override {
        if (row.change == PushCase::FirstStep) push();
    }
    void onFrame() override {
        if (!pushed) push();
    }
};

class PhysicsPushBeforeARebuild : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PhysicsPushBeforeARebuild, ActsOverTheNextStep) {
    const PushCase& k = GetParam();
    Entity& ball = make("Ball", {0, 0, 0});
    ball.addComponent<SphereCollider>().radius = 0.5f;  // 1 kg: I = 0.4 m r^2 = 0.1
    Rigidbody& rb = body(ball, k.change == PushCase::Limp, false);
    ball.addComponent<Pusher>().row = k;
    scene->start();
    // The push comes in frame 1's first-frame hook (before step 1) or in frame 1's frame tick (before step 2).
    world.step(k.change == PushCase::FirstStep ? 1 : 2);
    EXPECT_NEAR(rb.velocity().x, k.speed, 1e-3f);
    EXPECT_NEAR(rb.angularVelocity().y, k.spin, 1e-3f);
    // A force lasts one step only.
    world.step();
    EXPECT_NEAR(rb.velocity().x, k.speed, 1e-3f);
}

constexpr auto F = ForceMode::Force;
constexpr auto A = ForceMode::Acceleration;
INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsPushBeforeARebuild,
    ::testing::Values(PushCase{"firstStepForce", PushCase::FirstStep, F, 100, 1, 2, 0.2f},
                      PushCase{"firstStepAcceleration", PushCase::FirstStep, A, 100, 10, 2, 0.2f},
                      PushCase{"layerForce", PushCase::Layer, F, 100, 1, 2, 0.2f},
                      PushCase{"layerAcceleration", PushCase::Layer, A, 100, 10, 2, 0.2f},
                      PushCase{"limpForce", PushCase::Limp, F, 100, 1, 2, 0.2f},
                      PushCase{"limpAcceleration", PushCase::Limp, A, 100, 10, 2, 0.2f},
                      // Twice the mass (and inertia): a force moves it half as much, an acceleration as much.
                      PushCase{"massForce", PushCase::Mass, F, 100, 1, 1, 0.1f},
                      PushCase{"massAcceleration", PushCase::Mass, A, 100, 10, 2, 0.2f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
