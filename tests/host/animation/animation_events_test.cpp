// Animation events through the real frame loop: a clip calls a declared method of a component on the animator's
// entity or an ancestor as playback passes each event's time (every pass of a loop, across transitions); the
// controller file's mistakes and a scene whose events reach no method are load errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/animation/animation.h"
#include "host/animation/animator.h"
#include "host/content/asset_files.h"
#include "host/core/world.h"

namespace {

/// Writes the game time of every call into a shared list.
class Clapper : public host::Component {
public:
    static inline std::vector<float>* calls = nullptr;
    void Clap() { calls->push_back(time().time); }
    static void declare(host::Fields<Clapper>& f) { f.method("Clap", &Clapper::Clap); }
};

const char* kClapping = R"(
parameters: { triggers: [Go] }
default: Once
states:
  Once:
    length: 1
    events: [{ time: 0, method: Clap }, { time: 1, method: Clap }]
  Loop:
    length: 1
    loop: true
    events: [{ time: 0.5, method: Clap }]
transitions:
  - { from: Once, to: Loop, exitTime: 1 }
)";

TEST(AnimationEvents, CallTheDeclaredMethodOfAnAncestorAtEveryPassOfTheirTime) {
    std::vector<float> calls;
    Clapper::calls = &calls;
    host::animation::registerComponents();
    host::registry().add<Clapper>("Clapper");
    host::TestWorld world(0.25f);
    host::Scene& scene = world.resetScene();
    host::Entity& owner = scene.createEntity("Owner");
    owner.addComponent<Clapper>();
    host::Entity& figure = scene.createEntity("Figure", &owner);
    std::string error;
    auto controller = host::content::controllerFromText(kClapping, error);
    ASSERT_TRUE(controller) << error;
    figure.addComponent<host::Animator>().setController(controller);
    scene.start();
    // Frames of 0.25 s: Once's 0 s event on entering it (the first frame, at 0.25 s of game time) and its 1 s event
    // at its end, then the looping state's 0.5 s event on every pass.
    world.step(12);
    EXPECT_EQ(calls, (std::vector<float>{0.25f, 1.0f, 1.5f, 2.5f}));
    EXPECT_TRUE(host::animation::unreachableEvents(*figure.find<host::Animator>()).empty());
    EXPECT_TRUE(world.errors().empty()) << world.errors().front();
}

TEST(AnimationEvents, AnEventNobodyDeclaresIsNamedAndLoggedOnceAtRunTime) {
    host::animation::registerComponents();
    host::TestWorld world(0.25f);
    host::Scene& scene = world.resetScene();
    host::Entity& figure = scene.createEntity("Figure");
    std::string error;
    auto controller = host::content::controllerFromText(kClapping, error);
    ASSERT_TRUE(controller) << error;
    controller->path = "animations/clapping";
    auto& animator = figure.addComponent<host::Animator>();
    animator.setController(controller);
    EXPECT_EQ(host::animation::unreachableEvents(animator),
              "controller 'animations/clapping' calls 'Clap' (state 'Once' at 0 s), which no component of 'Figure' or "
              "its parents declares; controller 'animations/clapping' calls 'Clap' (state 'Once' at 1 s), which no "
              "component of 'Figure' or its parents declares; controller 'animations/clapping' calls 'Clap' (state "
              "'Loop' at 0.5 s), which no component of 'Figure' or its parents declares");
    scene.start();
    world.step(12);
    ASSERT_EQ(world.errors().size(), 1u);
    EXPECT_EQ(world.errors().front(),
              "Animator on 'Figure': controller 'animations/clapping' calls 'Clap', which no "
              "component of this entity or its parents declares");
}

TEST(AnimationEvents, ControllerFileMistakes) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"default: A\nstates: { A: { length: 1, events: [{ time: 2, method: Clap }] } }\n",
         "2:44: state 'A' event time: expected 0 to the clip's length (1 s)"},
        {"default: A\nstates: { A: { length: 1, events: [{ time: 0.5 }] } }\n",
         "2:36: state 'A' event: expected 'method' (a declared method's name)"},
        {"default: A\nstates: { A: { events: [{ time: 0, method: Clap, at: 1 }] } }\n",
         "2:50: state 'A' event: unknown key 'at' (expected one of: time, method)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(host::content::controllerFromText(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
