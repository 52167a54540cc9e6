// Timed tasks: first step inline, game-time waits, stable order, ending with the owner, scene reload.
#include <gtest/gtest.h>

#include "support/recorder.h"

using host::TestWorld;

namespace {

class Waiter : public host::Component {
public:
    std::vector<std::string>* out = nullptr;  // owned by the test
    host::Task sequence(std::string name, float seconds, int repeats) {
        out->push_back(name + ":start");
        for (int i = 0; i < repeats; ++i) {
            co_await wait(seconds);
            out->push_back(name + ":" + std::to_string(world().time().frameCount));
        }
    }
    host::Task nested() {
        out->push_back("outer:start");
        startTask(sequence("inner", 0.1f, 1));  // runs its first step at once, inside this step
        out->push_back("outer:after");
        co_return;
    }
};

TEST(Tasks, FirstStepRunsInsideStartAndWaitsCountGameTime) {
    std::vector<std::string> out;
    TestWorld world(0.1f);
    host::Scene& scene = world.resetScene();
    auto& w = scene.createEntity("w").addComponent<Waiter>();
    w.out = &out;
    scene.start();
    w.startTask(w.sequence("a", 0.25f, 2));
    EXPECT_EQ(out, std::vector<std::string>{"a:start"});
    world.step(5);
    // 0.25 s after time 0 falls in frame 3 (t=0.3); the second wait ends at frame 6 (t=0.6).
    EXPECT_EQ(out, (std::vector<std::string>{"a:start", "a:3"}));
    world.step();
    EXPECT_EQ(out.back(), "a:6");
    world.time().timeScale = 0;  // paused: game time stands still
    w.startTask(w.sequence("p", 0.05f, 1));
    world.step(10);
    EXPECT_EQ(out.back(), "p:start");
}

TEST(Tasks, SameWakeTimeResumesInStartOrderAndNestedStartsRunInline) {
    std::vector<std::string> out;
    TestWorld world(0.1f);
    host::Scene& scene = world.resetScene();
    auto& w = scene.createEntity("w").addComponent<Waiter>();
    w.out = &out;
    scene.start();
    w.startTask(w.sequence("late", 0.3f, 1));
    w.startTask(w.sequence("x", 0.2f, 1));
    w.startTask(w.sequence("y", 0.2f, 1));
    w.startTask(w.nested());
    world.step(4);
    EXPECT_EQ(out, (std::vector<std::string>{"late:start", "x:start", "y:start", "outer:start", "inner:start",
                                             "outer:after", "inner:1", "x:2", "y:2", "late:3"}));
}

TEST(Tasks, TaskEndsWithItsEntityWithoutResuming) {
    std::vector<std::string> out;
    TestWorld world(0.1f);
    host::Scene& scene = world.resetScene();
    auto& w = scene.createEntity("w").addComponent<Waiter>();
    w.out = &out;
    scene.start();
    w.startTask(w.sequence("a", 0.5f, 1));
    w.startTask(w.sequence("b", 0.5f, 1));
    EXPECT_EQ(scene.tasks().size(), 2u);
    scene.destroy(w.entity());
    world.step(10);
    EXPECT_EQ(out, (std::vector<std::string>{"a:start", "b:start"}));
    EXPECT_EQ(scene.tasks().size(), 0u);
}

class Throwing : public host::Component {
public:
    host::Task boom() {
        co_await wait(0.0f);
        throw std::runtime_error("exploded");
    }
};

TEST(Tasks, ExceptionInsideTaskIsLoggedAndTheFrameGoesOn) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    auto& t = scene.createEntity("Bomb").addComponent<Throwing>();
    scene.start();
    t.startTask(t.boom());
    world.step(2);
    ASSERT_EQ(world.errors().size(), 1u);
    EXPECT_NE(world.errors()[0].find("Throwing.task on entity 'Bomb': exploded"), std::string::npos);
    EXPECT_EQ(scene.tasks().size(), 0u);
}

// A build of two scenes made in code, to prove a load ends the old scene before the new one begins.
class TwoScenes : public host::SceneSource {
public:
    std::vector<std::string>* out;
    explicit TwoScenes(std::vector<std::string>* o) : out(o) {}
    int sceneCount() const override { return 2; }
    bool build(int index, host::Scene& scene) override {
        auto& w = scene.createEntity("w" + std::to_string(index)).addComponent<Waiter>();
        w.out = out;
        out->push_back("build " + std::to_string(index));
        return true;
    }
};

class Loader : public host::Component {
public:
    void onFrame() override { world().loadScene((world().activeSceneIndex() + 1) % world().sceneCount()); }
};

TEST(Tasks, SceneLoadEndsTheOldScenesTasksBeforeTheNewSceneStarts) {
    std::vector<std::string> out;
    TestWorld world(0.1f);
    world.setSceneSource(std::make_unique<TwoScenes>(&out));
    ASSERT_TRUE(world.loadScene(0));
    auto w = world.scene().roots()[0]->getComponent<Waiter>();
    w->startTask(w->sequence("old", 0.05f, 3));
    world.scene().roots()[0]->addComponent<Loader>();
    world.step();  // the old task resumes in this frame; the load runs at its end
    EXPECT_EQ(world.activeSceneIndex(), 1);
    world.step(5);
    EXPECT_EQ(out, (std::vector<std::string>{"build 0", "old:start", "old:1", "build 1"}));
    EXPECT_EQ(world.scene().tasks().size(), 0u);
    EXPECT_FALSE(world.loadScene(2));  // outside the build
}

// Scene 0 runs for 10 s and then asks for scene 1, whose component waits 5 s from its creation hook.
class WaitAfterLoad : public host::SceneSource {
public:
    struct Sleeper : host::Component {
        std::vector<double>* woke = nullptr;  // scene times at which the wait ended; owned by the test
        void onCreate() override { startTask(sleep()); }
        host::Task sleep() {
            co_await wait(5.0f);
            woke->push_back(time().time);
        }
    };
    struct LoadLater : host::Component {
        void onFrame() override {
            if (time().time >= 10.0) world().loadScene(1);
        }
    };
    std::vector<double>* woke;
    explicit WaitAfterLoad(std::vector<double>* w) : woke(w) {}
    int sceneCount() const override { return 2; }
    bool build(int index, host::Scene& scene) override {
        if (index == 0)
            scene.createEntity("loader").addComponent<LoadLater>();
        else
            scene.createEntity("sleeper").addComponent<Sleeper>().woke = woke;
        return true;
    }
};

TEST(Tasks, WaitsInASceneLoadedLaterCountFromThatScenesStart) {
    std::vector<double> woke;
    TestWorld world(0.1f);
    world.setSceneSource(std::make_unique<WaitAfterLoad>(&woke));
    ASSERT_TRUE(world.loadScene(0));
    world.step(99);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    world.step();  // 10 s: the load runs at the end of this frame
    ASSERT_EQ(world.activeSceneIndex(), 1);
    EXPECT_EQ(world.time().time, 0.0);
    world.step(49);
    EXPECT_TRUE(woke.empty());
    world.step();
    ASSERT_EQ(woke.size(), 1u);
    EXPECT_NEAR(woke[0], 5.0, 1e-4);
    EXPECT_NEAR(world.time().time, 5.0, 1e-4);
}

}  // namespace
