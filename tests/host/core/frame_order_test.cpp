// The frame order, activity and hook failures, through the real frame loop.
#include <gtest/gtest.h>

#include "support/recorder.h"

using host::Entity;
using host::Ref;
using host::TestWorld;
using testing_support::Journal;
using testing_support::Recorder;

namespace {

// Marks each frame step it can see: a task waiting on game time, one at the end of the frame, and its removal.
class StepProbe : public Recorder {
public:
    void onFirstFrame() override {
        log("first");
        startTask(timed());
        startTask(atEnd());
    }
    host::Task timed() {
        co_await wait(0.0f);
        log("task");
    }
    host::Task atEnd() {
        co_await endOfFrame();
        log("endOfFrame");
        scene().destroy(entity());
    }
    ~StepProbe() override { log("removed"); }
};

TEST(FrameOrder, FirstFrameRunsEveryStepInOrder) {
    Journal j;
    TestWorld world(0.02f);  // one physics step per frame
    host::Scene& scene = world.resetScene();
    auto& probe = scene.createEntity("probe").addComponent<StepProbe>();
    probe.journal = &j;
    scene.start();
    world.step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r:create", "r:first", "r:physics", "r:frame", "r:task",
                                                 "r:endOfFrame", "r:removed"}));
}

TEST(FrameOrder, PhysicsStepsFollowGameTimeAndTimeScale) {
    Journal j;
    TestWorld world(0.05f);  // 2.5 fixed steps of 0.02 s per frame
    host::Scene& scene = world.resetScene();
    scene.createEntity("a").addComponent<Recorder>().journal = &j;
    scene.start();
    auto physicsTicks = [&] { return std::count(j.lines.begin(), j.lines.end(), "r:physics"); };
    world.step(2);
    EXPECT_EQ(physicsTicks(), 5);
    world.time().timeScale = 0;
    world.step(3);
    EXPECT_EQ(physicsTicks(), 5);
    world.time().timeScale = 1;
    world.frame(5.0f);  // a long stall advances at most 0.333 s: 16 steps, not 250
    EXPECT_EQ(physicsTicks(), 5 + 16);
}

// Spawns a child component during its frame tick: it starts in the next frame, before that frame's physics.
class Spawner : public Recorder {
public:
    bool spawned = false;
    void onFrame() override {
        log("frame");
        if (spawned) return;
        spawned = true;
        auto& child = scene().createEntity("late").addComponent<Recorder>();
        child.journal = journal;
        child.label = "late";
    }
};

TEST(FrameOrder, ComponentCreatedDuringFrameTicksStartsNextFrame) {
    Journal j;
    TestWorld world(0.02f);
    host::Scene& scene = world.resetScene();
    scene.createEntity("s").addComponent<Spawner>().journal = &j;
    scene.start();
    world.step();
    j.lines.clear();
    world.step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late:first", "r:physics", "late:physics", "r:frame", "late:frame"}));
}

// Creates a component during its first physics tick, as a physics event handler would.
class PhysicsSpawner : public Recorder {
public:
    bool spawned = false;
    void onPhysicsTick() override {
        log("physics");
        if (spawned) return;
        spawned = true;
        auto& child = scene().createEntity("late").addComponent<Recorder>();
        child.journal = journal;
        child.label = "late";
    }
};

TEST(FrameOrder, ComponentCreatedDuringPhysicsStartsInThatFramesTickStep) {
    Journal j;
    TestWorld world(0.04f);  // two physics steps per frame
    host::Scene& scene = world.resetScene();
    scene.createEntity("s").addComponent<PhysicsSpawner>().journal = &j;
    scene.start();
    j.lines.clear();
    world.step();
    // No physics tick before its first-frame hook, which comes in step 4 of the same frame.
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"r:first", "r:physics", "r:physics", "late:first", "r:frame", "late:frame"}));
}

TEST(Activity, InactiveEntitiesGetNoHooksUntilActivated) {
    Journal j;
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Entity& parent = scene.createEntity("parent");
    Entity& child = scene.createEntity("child", &parent);
    child.addComponent<Recorder>().journal = &j;
    parent.setActive(false);
    scene.start();
    world.step(3);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);  // creation runs at once; the first frame hook in the next frame step
    EXPECT_EQ(j.lines, std::vector<std::string>{"r:create"});
    world.step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r:create", "r:first", "r:physics", "r:frame"}));
    parent.setActive(false);
    j.lines.clear();
    world.step(2);
    EXPECT_TRUE(j.lines.empty());
}

// A class with no frame or physics hook, and one made from it that has both.
class Quiet : public host::Component {};
class LoudFromQuiet : public Quiet {
public:
    Journal* journal = nullptr;
    void onFrame() override { journal->add("loud:frame"); }
    void onPhysicsTick() override { journal->add("loud:physics"); }
};

TEST(Activity, AClassSeenWithoutHooksDoesNotSilenceAClassMadeFromIt) {
    Journal j;
    TestWorld world(0.02f);
    host::Scene& scene = world.resetScene();
    scene.createEntity("quiet").addComponent<Quiet>();
    Entity& waiting = scene.createEntity("waiting");
    waiting.setActive(false);
    waiting.addComponent<Quiet>();
    waiting.addComponent<LoudFromQuiet>().journal = &j;
    scene.start();
    world.step(3);  // the active Quiet shows its empty hooks: its class leaves both lists, waiting ones too
    scene.createEntity("late").addComponent<LoudFromQuiet>().journal = &j;
    scene.createEntity("lateQuiet").addComponent<Quiet>();
    waiting.setActive(true);
    world.step(2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"loud:physics", "loud:physics", "loud:frame", "loud:frame",
                                                 "loud:physics", "loud:physics", "loud:frame", "loud:frame"}));
}

class Faulty : public host::Component {
public:
    Ref<Entity> Target;
    int frames = 0;
    void onFrame() override {
        ++frames;
        Target->setName("never");  // Target is absent: throws MissingReference
    }
};

TEST(HookFailure, MissingReferenceIsLoggedOnceAndTheFrameGoesOn) {
    Journal j;
    TestWorld world;
    host::Scene& scene = world.resetScene();
    auto& faulty = scene.createEntity("Broken").addComponent<Faulty>();
    scene.createEntity("after").addComponent<Recorder>().journal = &j;
    scene.start();
    world.step();
    EXPECT_EQ(faulty.frames, 1);
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r:frame"), 1);  // the next component still ticked
    ASSERT_EQ(world.errors().size(), 1u);
    EXPECT_NE(world.errors()[0].find("Faulty.onFrame on entity 'Broken'"), std::string::npos) << world.errors()[0];
    EXPECT_NE(world.errors()[0].find("missing reference"), std::string::npos) << world.errors()[0];
}

// The frame's steps belong to the world: game code cannot run them out of order.
template <class S>
concept RunsFrameSteps = requires(S& s) {
    s.processRemovals();
}
|| requires(S& s) { s.runFrameTicks(); }
|| requires(S& s) { s.runFirstFrameHooks(); }
|| requires(S& s) { s.runPhysicsStep(0.02f); };
static_assert(!RunsFrameSteps<host::Scene>);

class SceneResetter : public host::Component {
public:
    void onFrame() override { world().resetScene("Other"); }
};

TEST(FrameOrder, ResettingTheSceneInsideAFrameIsRefused) {
    Journal j;
    TestWorld world;
    host::Scene& scene = world.resetScene("Kept");
    scene.createEntity("resetter").addComponent<SceneResetter>();
    scene.createEntity("after").addComponent<Recorder>().journal = &j;
    scene.start();
    world.step(2);
    EXPECT_EQ(&world.scene(), &scene);
    EXPECT_EQ(world.scene().name(), "Kept");
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "r:frame"), 2);
    ASSERT_FALSE(world.errors().empty());
    EXPECT_NE(world.errors()[0].find("SceneResetter.onFrame on entity 'resetter'"), std::string::npos);
    EXPECT_NE(world.errors()[0].find("inside a frame"), std::string::npos) << world.errors()[0];
}

}  // namespace
