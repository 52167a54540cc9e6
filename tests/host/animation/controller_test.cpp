// Controller files: what a valid one becomes, and the message each kind of mistake gets.
#include <gtest/gtest.h>

#include "host/animation/animator_controller.h"
#include "host/content/asset_files.h"
#include "host/content/library.h"

using host::AnimatorParameterKind;

namespace {
// Turns controller texts held in the test into controllers and checks both outcomes of a load: a
// controller with its parts in a known order, or a null reference with a message in the string
// passed in. The first two tests go through this helper and so read no files. The last one asks a
// content Library for fixture files by path instead, where failures are added to a shared error
// list, each prefixed with the place that asked for the asset.
host::AnimatorControllerRef loadController(std::string_view text, std::string& error) {
    return host::content::controllerFromText(text, error);
}
}  // namespace

namespace {

TEST(ControllerFile, ReadsParametersStatesAndTransitionsWithAnyStateFirst) {
    std::string error;
    // The any-state transition is written after the other one, and the 0.5 key before the 0 key,
    // so the index checks below hold only if loading puts both in order.
    auto c = loadController(R"(
additive: true
parameters:
  triggers: [Go]
  bools: { Fast: true }
default: Idle
states:
  Idle: { loop: true, tracks: [{ path: Arm, rotation: { 0.5: [0, 0, 90], 0: [0, 0, 0] } }] }
  Move:
    length: 2
    tracks:
      - { path: ., additive: false, scale: { 1: [2, 2, 2] } }
      - { path: Arm, position: { 0: [0, 1, 0] } }
transitions:
  - { from: [Move, Idle], to: Idle, exitTime: 1 }
  - { from: any, to: Move, conditions: [{ trigger: Go }, { bool: Fast, equals: false }] }
)",
                            error);
    ASSERT_TRUE(c) << error;
    ASSERT_EQ(c->parameters.size(), 2u);
    EXPECT_EQ(c->parameters[0].kind, AnimatorParameterKind::Trigger);
    EXPECT_EQ(c->parameters[1].kind, AnimatorParameterKind::Bool);
    EXPECT_TRUE(c->parameters[1].initial);
    EXPECT_EQ(c->defaultState, c->findState("Idle"));

    const auto& idle = c->states[c->findState("Idle")];
    EXPECT_TRUE(idle.clip.loop);
    EXPECT_FLOAT_EQ(idle.clip.length, 0.5f);  // from the last key
    ASSERT_EQ(idle.clip.tracks[0].rotation.size(), 2u);
    EXPECT_FLOAT_EQ(idle.clip.tracks[0].rotation[0].time, 0.0f);  // keys sorted by time
    // The track sets no additive of its own, so it takes the file's additive: true; Move's first
    // track overrides that with false.
    EXPECT_TRUE(idle.clip.tracks[0].additive);

    const auto& move = c->states[c->findState("Move")];
    // A written length wins over the last key: the keys end at 1, the clip at 2.
    EXPECT_FLOAT_EQ(move.clip.length, 2.0f);
    EXPECT_EQ(move.clip.tracks[0].path, "");  // "." is the animator's own entity
    EXPECT_FALSE(move.clip.tracks[0].additive);
    // Both states' Arm tracks share one binding.
    EXPECT_EQ(c->paths.size(), 2u);
    EXPECT_EQ(idle.clip.tracks[0].target, move.clip.tracks[1].target);

    ASSERT_EQ(c->transitions.size(), 2u);
    EXPECT_TRUE(c->transitions[0].fromAny());
    EXPECT_EQ(c->transitions[0].conditions.size(), 2u);
    EXPECT_FALSE(c->transitions[0].conditions[1].value);
    EXPECT_EQ(c->transitions[1].exitTime, 1.0f);
    // The from list keeps the order written, Move before Idle, although Idle is declared first
    // among the states.
    EXPECT_EQ(c->transitions[1].from, (std::vector<int>{c->findState("Move"), c->findState("Idle")}));
}

TEST(ControllerFile, MistakesNameTheLineColumnAndWhatWasExpected) {
    const std::string head = "parameters: { triggers: [Go], bools: [On] }\ndefault: A\n";
    struct Case {
        std::string text, expected;
    } cases[] = {
        {head + "states: { A: {} }\ntransitions:\n  - { from: A, to: B, trigger: Go }\n",
         "5:20: transition 1.to: no state 'B'"},
        {head + "states: { A: {} }\ntransitions:\n  - { from: A, to: A, trigger: Jump }\n",
         "transition 1: no trigger parameter 'Jump'"},
        {head + "states: { A: {} }\ntransitions:\n  - { from: A, to: A, trigger: On }\n",
         "no trigger parameter 'On'"},  // a bool is not a trigger
        {head + "states: { A: {} }\ntransitions:\n  - { from: [A, C], to: A, trigger: Go }\n",
         "5:17: transition 1.from: no state 'C'"},
        {head + "states: { A: {} }\ntransitions:\n  - { from: A, to: A }\n",
         "5:5: transition 1: expected a trigger, a bool or an exitTime"},
        {head + "states: { A: {} }\ntransitions:\n  - { from: any, to: A, exitTime: 1 }\n",
         "a transition from any state needs a trigger or a bool"},
        {head + "states:\n  A: { tracks: [{ path: Arm, rotation: { 0: [1, 2] } }] }\n",
         "4:45: state 'A' track 'Arm'.rotation at 0: expected [x, y, z]"},
        {head + "states:\n  A: { tracks: [{ path: Arm, rotation: { x: [1, 2, 3] } }] }\n",
         "key time: expected a number"},
        {head + "states:\n  A: { length: 1, tracks: [{ path: Arm, scale: { 2: [1, 1, 1] } }] }\n",
         "state 'A'.length: shorter than its last key"},
        {head + "states:\n  A: { tracks: [{ path: Arm }] }\n", "expected position, rotation or scale keys"},
        {head + "states:\n  A: { lenght: 1 }\n", "4:8: state 'A': unknown key 'lenght'"},
        {head + "states: { B: {} }\n", "2:10: default: no state 'A'"},
        {"default: A\nstates: {}\n", "expected at least one state"},
        {"parameters: { triggers: [Go, Go] }\ndefault: A\nstates: { A: {} }\n", "'Go' is declared twice"},
        {"default: A\nstates: { A: { loop: maybe } }\n", "state 'A'.loop: expected true or false, got 'maybe'"},
        {"default: A\nstates: { A: {} \n", "3:1: end of map flow not found"},  // syntax errors too
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(loadController(c.text, error)) << c.text;
        // A substring is enough, so a case may leave out the position and give just the words that
        // matter.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error << "\nfor:\n" << c.text;
    }
}

TEST(ControllerFile, AsAContentAssetItIsNamedAfterItsPathAndErrorsNameItsFile) {
    const std::string dir = WALLCLASH_FIXTURES_DIR "/content/assets";
    host::content::Library library(dir);
    host::content::Errors errors;
    // The empty second field leaves the position unset, which the messages below show as 1:1.
    const host::content::Site site{"scene.yaml", {}, "Animator.controller"};
    auto ok = library.loadAsset("animation", "animations/pop", site, errors);
    ASSERT_TRUE(ok) << errors.front().text();
    EXPECT_EQ(ok->path, "animations/pop");

    // Both failures go into the list the good load used, so the size of 2 below also shows that
    // the good load added nothing.
    EXPECT_FALSE(library.loadAsset("animation", "animations/no-default", site, errors));
    EXPECT_FALSE(library.loadAsset("animation", "animations/gone", site, errors));
    const std::string shown = library.displayName(dir);
    ASSERT_EQ(errors.size(), 2u);
    // Two places are joined: the field that asked for the asset, then the line and column inside
    // the asset file. The missing file below has no such position, so its message ends with the
    // path alone.
    EXPECT_EQ(errors[0].text(), "scene.yaml:1:1: Animator.controller: " + shown +
                                    "/animations/no-default.yaml:2:10: default: no state 'B'");
    EXPECT_EQ(errors[1].text(),
              "scene.yaml:1:1: Animator.controller: no controller file " + shown + "/animations/gone.yaml");
}

}  // namespace
