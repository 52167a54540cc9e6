// Hook failures through the real frame loop: one line per component and hook, then a count of the repeats,
// and a missing reference named by its declared field.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/recorder.h"

using host::Entity;
using host::Ref;
using host::TestWorld;

namespace {

// Runs components with throwing hooks through whole frames and checks the error lines that come
// out. A throw neither stops the frame nor switches the component off: its first failure in a hook
// is written out, and later ones only raise a count. That count is written when the scene is
// reset, the world ends, the entity is removed, or every few seconds while failures go on. Most
// tests read the lines from the test world; one installs its own sink because its last line comes
// from the world's destructor.
class AlwaysFailing : public host::Component {
public:
    void onCreate() override { throw std::runtime_error("no start"); }
    void onFrame() override { throw std::runtime_error("no frame"); }
};

std::size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; }));
}

TEST(HookFailures, AFailureIsLoggedOnceThenCountedWhenTheSceneEnds) {
    TestWorld world;
    host::Scene& scene = world.resetScene();
    scene.createEntity("Bad").addComponent<AlwaysFailing>();
    scene.start();
    world.step(60);
    // Sixty frames give one line per hook: onCreate runs once, so it has no repeats, while onFrame
    // fails once aloud and 59 times silently.
    EXPECT_EQ(world.errors(), (std::vector<std::string>{"AlwaysFailing.onCreate on entity 'Bad': no start",
                                                        "AlwaysFailing.onFrame on entity 'Bad': no frame"}));
    world.resetScene();
    ASSERT_EQ(world.errors().size(), 3u);
    EXPECT_EQ(world.errors()[2], "AlwaysFailing.onFrame on entity 'Bad' failed 59 more times");
}

TEST(HookFailures, RepeatsAreCountedWhenTheWorldEndsOrTheEntityGoes) {
    std::vector<std::string> lines;
    // The sink writes to a vector declared outside the inner block, so the count written as the
    // world is destroyed can still be read. The old sink goes back only after that.
    host::LogSink previous = host::setErrorSink([&](std::string_view l) { lines.emplace_back(l); });
    {
        host::World world;
        host::Scene& scene = world.resetScene();
        scene.createEntity("Kept").addComponent<AlwaysFailing>();
        Entity& goes = scene.createEntity("Goes");
        goes.addComponent<AlwaysFailing>();
        scene.start();
        for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
        scene.destroy(goes);
        world.frame(1.0f / 60);  // its 11th failure, then its removal
        EXPECT_EQ(countContaining(lines, "entity 'Goes' failed 10 more times"), 1u);
        for (int i = 0; i < 9; ++i) world.frame(1.0f / 60);
    }
    host::setErrorSink(std::move(previous));
    // Kept fails in 10 + 1 + 9 = 20 frames: one is logged and 19 are counted.
    EXPECT_EQ(countContaining(lines, "entity 'Kept' failed 19 more times"), 1u);
    // Two entities with two first failures each make four lines, plus one count for each entity.
    EXPECT_EQ(lines.size(), 6u);
}

TEST(HookFailures, AFailureThatKeepsGoingIsCountedEveryFewSeconds) {
    struct Case {
        float frameDelta;
        float timeScale;
    };
    // 20 s of frames at normal speed, and 20 s of real time while paused (no game time passes).
    for (Case c : {Case{0.1f, 1.0f}, Case{0.1f, 0.0f}}) {
        SCOPED_TRACE(c.timeScale);
        TestWorld world(c.frameDelta);
        host::Scene& scene = world.resetScene();
        scene.createEntity("Bad").addComponent<AlwaysFailing>();
        scene.start();
        world.time().timeScale = c.timeScale;
        world.step(200);
        std::size_t repeats = countContaining(world.errors(), "more times");
        // A range leaves the reporting interval free. The paused case also needs repeats, so
        // onFrame must keep running and the interval cannot be measured in game time.
        EXPECT_GE(repeats, 2u);
        EXPECT_LE(repeats, 5u);
    }
}

class Chaser : public host::Component {
public:
    Ref<Entity> Home;
    Ref<Entity> Target;
    static void declare(host::Fields<Chaser>& f) {
        HOST_FIELD(f, Home);
        HOST_FIELD(f, Target);
    }
    void onFrame() override { Target->setName("caught"); }
};

TEST(HookFailures, AMissingReferenceNamesTheDeclaredField) {
    host::registry().add<Chaser>("Chaser");
    TestWorld world;
    host::Scene& scene = world.resetScene();
    Entity& prey = scene.createEntity("Prey");
    auto& chaser = scene.createEntity("Hunter").addComponent<Chaser>();
    // Home stays alive, so the message has to pick out the reference that failed and not just the
    // first declared field.
    chaser.Home = scene.createEntity("Den");
    chaser.Target = prey;
    scene.start();
    world.step();
    EXPECT_TRUE(world.errors().empty());
    scene.destroy(prey);
    // The first of these frames still finds the prey, which is removed at its end. The second logs
    // the failure and the third is only counted, hence one line.
    world.step(3);
    ASSERT_EQ(world.errors().size(), 1u);
    EXPECT_EQ(world.errors()[0],
              "Chaser.onFrame on entity 'Hunter': missing reference Chaser.Target "
              "(the Entity it pointed at was removed)");
}

}  // namespace
