// Animator through the real frame loop: transitions, trigger consumption, the pose it writes, pause, the enable
// and root-motion switches, and spawned copies.
#include "host/animation/animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/animation/animation.h"
#include "host/content/asset_files.h"
#include "host/core/entity.h"
#include "host/core/world.h"

using host::Animator;
using host::Entity;
using host::TestWorld;
using host::Vec3;

namespace {

host::AnimatorControllerRef controller(const std::string& text) {
    std::string error;
    auto c = host::content::controllerFromText(text, error);
    EXPECT_TRUE(c) << error;
    if (c) c->path = "animations/test";
    return c;
}

// Idle -> (Go) -> Act -> (after one play) -> Idle; Hold parks in Act while true.
const char* kMachine = R"(
parameters: { triggers: [Go, Wave], bools: [Hold] }
default: Idle
states:
  Idle: { length: 1, loop: true }
  Act:
    length: 1
    tracks: [{ path: Arm, position: { 0: [0, 0, 0], 1: [4, 0, 0] } }]
  Waving: { length: 1, loop: true }
transitions:
  - { from: any, to: Waving, trigger: Wave }
  - { from: Idle, to: Act, trigger: Go }
  - { from: Act, to: Idle, exitTime: 1, bool: Hold, equals: false }
)";

struct Figure {
    TestWorld world{0.25f};
    Entity* root = nullptr;
    Entity* arm = nullptr;
    Animator* animator = nullptr;

    explicit Figure(const std::string& text) {
        host::animation::registerComponents();
        host::Scene& scene = world.resetScene();
        root = &scene.createEntity("Figure");
        arm = &scene.createEntity("Arm", root);
        arm->setLocalPosition({0, 1, 0});
        animator = &root->addComponent<Animator>();
        animator->setController(controller(text));
        scene.start();
    }
};

TEST(Animator, TriggerStaysSetUntilATransitionConsumesIt) {
    Figure f(kMachine);
    f.world.step();
    EXPECT_EQ(f.animator->currentState(), "Idle");
    f.animator->setTrigger("Go");
    f.animator->setBool("Hold", true);
    f.world.step();
    EXPECT_EQ(f.animator->currentState(), "Act");
    EXPECT_FALSE(f.animator->isTriggerSet("Go"));

    // In Act no transition needs Go: set again, it waits through the whole held state.
    f.animator->setTrigger("Go");
    f.world.step(8);
    EXPECT_EQ(f.animator->currentState(), "Act");
    EXPECT_TRUE(f.animator->isTriggerSet("Go"));
    // Releasing Hold lets the exit-time transition back to Idle, where the waiting trigger is taken at once.
    f.animator->setBool("Hold", false);
    f.world.step();
    EXPECT_EQ(f.animator->currentState(), "Idle");
    f.world.step();
    EXPECT_EQ(f.animator->currentState(), "Act");
    EXPECT_FALSE(f.animator->isTriggerSet("Go"));

    // resetTrigger withdraws one nothing has consumed.
    f.animator->setTrigger("Go");
    f.animator->resetTrigger("Go");
    f.world.step(5);
    EXPECT_EQ(f.animator->currentState(), "Idle");
}

TEST(Animator, TriggerSetEveryFrameDoesNotRestartTheStateFromAny) {
    Figure f(kMachine);
    for (int i = 0; i < 6; ++i) {
        f.animator->setTrigger("Wave");
        f.world.step();
    }
    EXPECT_EQ(f.animator->currentState(), "Waving");
    EXPECT_FLOAT_EQ(f.animator->stateTime(), 1.25f);  // entered on frame 1, never re-entered
}

TEST(Animator, WritesInterpolatedPoseAndRestoresRestOnLeavingAState) {
    Figure f(kMachine);
    f.animator->setTrigger("Go");
    f.world.step();  // the transition is taken: Act at time 0
    EXPECT_EQ(f.arm->localPosition(), Vec3(0, 0, 0));
    f.world.step(2);  // absolute keys: 0.5 s of the way from 0 to 4
    EXPECT_EQ(f.arm->localPosition(), Vec3(2, 0, 0));
    f.world.step(2);  // back in Idle, which does not key the arm: its authored pose returns
    EXPECT_EQ(f.animator->currentState(), "Idle");
    EXPECT_EQ(f.arm->localPosition(), Vec3(0, 1, 0));
}

TEST(Animator, AdditiveTracksOffsetTheRestPoseAndLoopsWrap) {
    Figure f(R"(
additive: true
default: Swing
states:
  Swing:
    length: 1
    loop: true
    tracks:
      - path: Arm
        position: { 0: [0, 0, 0], 0.5: [0, 2, 0], 1: [0, 0, 0] }
        scale: { 0: [1, 1, 1], 0.5: [3, 3, 3], 1: [1, 1, 1] }
)");
    f.arm->setLocalScale({2, 2, 2});
    // The rest pose is taken on the first frame, from the entity as authored then.
    struct {
        int frames;
        Vec3 position, scale;
    } expect[] = {
        {1, {0, 2, 0}, {4, 4, 4}},  // 0.25 s: halfway to the peak
        {1, {0, 3, 0}, {6, 6, 6}},  // 0.5 s: the peak
        {3, {0, 2, 0}, {4, 4, 4}},  // 1.25 s: wrapped round to 0.25 s
    };
    for (const auto& e : expect) {
        f.world.step(e.frames);
        EXPECT_EQ(f.arm->localPosition(), e.position) << f.animator->stateTime();
        EXPECT_EQ(f.arm->localScale(), e.scale) << f.animator->stateTime();
    }
}

TEST(Animator, FiguresPlayingOneClipInStepEachTurnFromTheirOwnRestRotation) {
    // The same sampled angles on every figure, each bone with its own rest rotation: no figure may take
    // another's result. Spawned together, the copies play in step.
    host::animation::registerComponents();
    TestWorld world(0.25f);
    host::Scene& scene = world.resetScene();
    auto tmpl = std::make_shared<host::Template>();
    tmpl->root = std::make_unique<Entity>("Figure");
    host::Scene::adoptDetached(std::make_unique<Entity>("Arm"), *tmpl->root);
    tmpl->root->addComponent<Animator>().setController(controller(R"(
additive: true
default: Hold
states:
  Hold:
    length: 1
    loop: true
    tracks: [{ path: Arm, rotation: { 0: [30, 0, 0] } }]
)"));
    scene.start();
    const host::Quat rests[] = {host::eulerDegrees(0, 90, 0), host::Quat(1, 0, 0, 0), host::eulerDegrees(0, 90, 0),
                                host::eulerDegrees(10, 0, 45)};
    std::vector<host::Ref<Entity>> arms;
    for (const host::Quat& rest : rests) {
        auto figure = scene.spawn(tmpl, {0, 0, 0}, host::Quat(1, 0, 0, 0));
        figure->child(0)->setLocalRotation(rest);
        arms.emplace_back(*figure->child(0));
    }
    world.step(3);
    for (std::size_t i = 0; i < arms.size(); ++i)
        EXPECT_EQ(arms[i]->localRotation(), rests[i] * host::eulerDegrees(30, 0, 0)) << "figure " << i;
}

TEST(Animator, PausedOrDisabledAnimatorNeitherAdvancesNorWrites) {
    Figure f(kMachine);
    f.animator->setTrigger("Go");
    f.world.step(2);  // Act at 0.25 s: arm at x = 1
    ASSERT_EQ(f.arm->localPosition(), Vec3(1, 0, 0));

    f.world.time().timeScale = 0;
    f.animator->setTrigger("Wave");
    f.world.step(10);
    EXPECT_EQ(f.animator->currentState(), "Act");
    EXPECT_FLOAT_EQ(f.animator->stateTime(), 0.25f);
    EXPECT_TRUE(f.animator->isTriggerSet("Wave"));

    f.world.time().timeScale = 1;
    f.animator->resetTrigger("Wave");
    f.animator->setEnabled(false);
    f.arm->setLocalPosition({9, 9, 9});  // a ragdoll moves the limb meanwhile
    f.world.step(3);
    EXPECT_EQ(f.arm->localPosition(), Vec3(9, 9, 9));
    EXPECT_FLOAT_EQ(f.animator->stateTime(), 0.25f);

    f.animator->setEnabled(true);  // carries on where it stopped
    f.world.step();
    EXPECT_EQ(f.arm->localPosition(), Vec3(2, 0, 0));
}

TEST(Animator, OwnPositionAndRotationMoveTheEntityOnlyWithRootMotion) {
    const char* hop = R"(
default: Walk
states:
  Walk:
    length: 1
    loop: true
    tracks: [{ path: ., position: { 0: [0, 0, 0], 1: [0, 0, 2] }, scale: { 0: [2, 2, 2] } }]
)";
    Figure f(hop);
    f.root->setLocalPosition({5, 0, 0});
    f.root->setLocalRotation(host::eulerDegrees(0, 90, 0));  // forward (+z) now points along +x
    f.world.step(4);
    EXPECT_EQ(f.root->localPosition(), Vec3(5, 0, 0));  // off: physics owns the placement
    EXPECT_EQ(f.root->localScale(), Vec3(2, 2, 2));     // scale is always written

    f.animator->setApplyRootMotion(true);
    f.world.step(6);  // 1.5 s across a loop wrap: 3 units along its own forward axis
    Vec3 p = f.root->localPosition();
    EXPECT_NEAR(p.x, 8, 1e-4);
    EXPECT_NEAR(p.y, 0, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
}

TEST(Animator, RootMotionTurnsAccumulateAcrossLoops) {
    Figure f(R"(
default: Spin
states:
  Spin: { length: 1, loop: true, tracks: [{ path: ., rotation: { 0: [0, 0, 0], 1: [0, 90, 0] } }] }
)");
    f.animator->setApplyRootMotion(true);
    f.world.step(10);  // 2.5 s: two and a half quarter turns, 225 degrees
    const Vec3 forward = f.root->forward();
    EXPECT_NEAR(forward.x, -std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(forward.z, -std::sqrt(0.5f), 1e-4);
}

TEST(Animator, UnknownParametersAndMissingPathsAreLoggedOnce) {
    Figure f(R"(
parameters: { triggers: [Go] }
default: A
states: { A: { tracks: [{ path: Leg, rotation: { 0: [0, 0, 0] } }] } }
)");
    for (int i = 0; i < 3; ++i) {
        f.animator->setTrigger("Jump");
        f.animator->setBool("Go", true);  // a trigger is not a bool
        f.world.step();
    }
    EXPECT_FALSE(f.animator->getBool("Go"));
    ASSERT_EQ(f.world.errors().size(), 3u);
    EXPECT_NE(f.world.errors()[0].find("has no trigger 'Jump'"), std::string::npos) << f.world.errors()[0];
    EXPECT_NE(f.world.errors()[1].find("has no bool 'Go'"), std::string::npos) << f.world.errors()[1];
    EXPECT_NE(f.world.errors()[2].find("animates 'Leg'"), std::string::npos) << f.world.errors()[2];
}

TEST(Animator, SpawnedCopiesAnimateTheirOwnEntities) {
    host::animation::registerComponents();
    TestWorld world(0.25f);
    host::Scene& scene = world.resetScene();
    auto tmpl = std::make_shared<host::Template>();
    tmpl->root = std::make_unique<Entity>("Figure");
    Entity& protoArm = host::Scene::adoptDetached(std::make_unique<Entity>("Arm"), *tmpl->root);
    tmpl->root->addComponent<Animator>().setController(controller(kMachine));
    scene.start();
    auto a = scene.spawn(tmpl, {0, 0, 0}, host::Quat(1, 0, 0, 0));
    auto b = scene.spawn(tmpl, {0, 0, 0}, host::Quat(1, 0, 0, 0));
    a->getComponent<Animator>()->setTrigger("Go");
    world.step(3);
    EXPECT_EQ(a->getComponent<Animator>()->currentState(), "Act");
    EXPECT_EQ(b->getComponent<Animator>()->currentState(), "Idle");
    EXPECT_EQ(a->child(0)->localPosition(), Vec3(2, 0, 0));
    EXPECT_EQ(b->child(0)->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(protoArm.localPosition(), Vec3(0, 0, 0));
}

}  // namespace
