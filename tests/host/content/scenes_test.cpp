// Scenes of the build: build order and its wrap-around, a load asked for during a frame, the old scene ending
// completely before the new one's creation hooks, and the scene- and world-wide settings the content carries.
#include <gtest/gtest.h>

#include "host/content/content.h"
#include "support/content_probe.h"

using namespace content_test;

namespace {

struct Scenes : ::testing::Test {
    void SetUp() override {
        registerTestContent();
        journal.clear();
        world.setSceneSource(host::content::makeBuildSource(fixtures("project")));
    }
    std::string label() {
        Probe* p = nullptr;
        for (host::Component* c : world.scene().components())
            if ((p = dynamic_cast<Probe*>(c))) break;
        return p ? p->Label : "";
    }
    host::TestWorld world;
};

TEST_F(Scenes, BuildOrderWrapsAroundFromTheLastSceneToTheFirst) {
    ASSERT_EQ(world.sceneCount(), 3);
    ASSERT_TRUE(world.loadScene(0));
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_EQ(label(), "first");

    // Each scene asks for the next one in build order, as the level's "next scene" button does.
    std::vector<std::pair<int, std::string>> seen;
    for (int i = 0; i < 4; ++i) {
        for (host::Component* c : world.scene().components())
            if (auto* p = dynamic_cast<Probe*>(c)) {
                p->LoadAfter = 1;
                p->LoadIndex = -1;
            }
        world.step();
        seen.emplace_back(world.activeSceneIndex(), label());
    }
    EXPECT_EQ(seen,
              (std::vector<std::pair<int, std::string>>{{1, "second"}, {2, "third"}, {0, "first"}, {1, "second"}}));
    EXPECT_FALSE(world.loadFailed());

    EXPECT_FALSE(world.loadScene(3));  // outside the build
    EXPECT_EQ(world.activeSceneIndex(), 1);
}

TEST_F(Scenes, ALoadDuringAFrameEndsTheOldSceneBeforeTheNewOneIsCreated) {
    // The first scene's probe ticks every 0.1 s and asks for build scene 2 on its 30th frame.
    ASSERT_TRUE(world.loadScene(0));
    EXPECT_EQ(journal, std::vector<std::string>{"create:first"});
    journal.clear();

    world.step(29);
    const auto ticksBefore = std::count(journal.begin(), journal.end(), "tick:first");
    EXPECT_EQ(ticksBefore, 4);  // 29 frames at 1/60 s: ticks at 0.1, 0.2, 0.3, 0.4
    journal.clear();
    world.step();  // frame 30 asks for the load; it runs at the end of this frame
    EXPECT_EQ(world.activeSceneIndex(), 2);
    // The whole frame ran (its tick at 0.5 s included) before the old scene ended, then the new one was created.
    EXPECT_EQ(journal, (std::vector<std::string>{"tick:first", "end:first", "create:third"}));

    journal.clear();
    world.step(60);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "tick:first"), 0);  // the old task ended with its scene
    EXPECT_EQ(world.scene().findPath("Rig"), nullptr);
    EXPECT_NE(world.scene().findPath("Third"), nullptr);
}

TEST_F(Scenes, SceneAndPhysicsSettingsReachTheWorld) {
    ASSERT_TRUE(world.loadScene(0));
    host::Scene& scene = world.scene();
    EXPECT_EQ(scene.mainCamera().get(), scene.findPath("Rig/Eye"));
    EXPECT_EQ(scene.gravity, host::Vec3(0, -4, 0));

    const host::PhysicsConfig& physics = world.physics();
    EXPECT_FLOAT_EQ(physics.fixedStep, 0.05f);
    EXPECT_FALSE(physics.interacts(6, 7));
    EXPECT_FALSE(physics.interacts(7, 6));
    EXPECT_TRUE(physics.interacts(6, 6));
    for (int layer : {0, 9, 31}) {
        EXPECT_FALSE(physics.interacts(9, layer)) << layer;
        EXPECT_FALSE(physics.interacts(layer, 9)) << layer;
    }
    EXPECT_TRUE(physics.interacts(0, 31));

    world.step(2);  // the fixed step from physics.yaml drives the frame loop: no step is due in 2/60 s
    EXPECT_FLOAT_EQ(world.time().fixedDelta, 0.05f);
}

}  // namespace
