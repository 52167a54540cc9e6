// The fighting stickmen's load errors, as FILE:LINE:COLUMN: Component.Field: ...: a template that breaks the fighter
// contract (tests/stickmen/content) is reported in its own file; the arena scene with one thing broken reports it
// at the component the rule is about, and does not start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_components.h"
#include "host/content/content.h"
#include "host/content/library.h"
#include "support/fixtures.h"
#include "support/program.h"

namespace {

/// A template that breaks the fighter contract, loaded as content does: its errors at its own component.
struct TemplateCase {
    const char* name;
    std::vector<std::string> expected;  // after "templates/<name>.yaml:"
};

const TemplateCase kTemplates[] = {
    {"no-animator",
     {"7:3: StickmanController.animator: the stickman 'FriendlyFighter' must carry an Animator (the "
      "stickman's animations)"}},
    {"no-win",
     {"8:3: StickmanController.animator: the Animator on the stickman 'FriendlyFighter' plays "
      "'animations/no-win', which lacks the trigger \"Win\", bool \"AttackBool\" that the stickman sets"}},
    {"trigger-body",
     {"7:3: StickmanController.animRB: the stickman 'FriendlyFighter' must carry a Rigidbody (its velocity moves the "
      "living stickman)",
      "7:3: StickmanController.collider: the stickman 'FriendlyFighter' must carry a solid collider of its own (it "
      "meets the ground and its opponents); the bones' colliders do not count"}},
    {"wrong-tag",
     {"8:3: StickmanController.Friendly: the stickman 'FriendlyFighter' is friendly, so it must be "
      "tagged \"Friendly\" (opponents and damage zones read the tag); it is tagged 'Enemy'"}},
    // The animation event's receiver is looked for on the animator's entity and its parents in the template.
    {"dancing",
     {"7:3: Animator.controller: controller 'animations/dancing' calls 'Dance' (state 'Idle' at 0.5 s), "
      "which no component of 'FriendlyFighter' or its parents declares"}},
};

class StickmanTemplateErrors : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(StickmanTemplateErrors, NameTheTemplateFileAndTheRule) {
    game::registerAllComponents();
    const TemplateCase& c = GetParam();
    host::content::Library library(testing_support::fixturePath("../stickmen/content"));
    host::content::Errors errors;
    EXPECT_FALSE(library.loadTemplate(std::string("templates/") + c.name, host::content::Site{"test", {}, "test"},
                                      errors, false));
    // The file is named as the folder was given (relative to the working directory); its path inside it is fixed.
    std::vector<std::string> lines, expected;
    for (const std::string& l : host::content::errorLines(errors))
        lines.push_back(l.substr(l.rfind("/templates/") + 1));
    for (const std::string& e : c.expected) expected.push_back("templates/" + std::string(c.name) + ".yaml:" + e);
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Stickmen, StickmanTemplateErrors, ::testing::ValuesIn(kTemplates), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == '-') ch = '_';
    return n;
});

/// One edit of the arena's text and the scene-wide rules it breaks.
struct SceneCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;  // from, to
    std::vector<std::string> expected;
};

const std::string kSpawner = "arena.yaml:33:7: StickmanSpawner.";

const SceneCase kScenes[] = {
    {"sides_swapped",
     {{"EnemyStickmanPrefab: templates/fighter-enemy", "EnemyStickmanPrefab: templates/fighter-friendly"}},
     {kSpawner + "EnemyStickmanPrefab: the StickmanController on the root of 'templates/fighter-friendly' must have "
                 "Friendly false"}},
    {"a_prop_among_the_fighters",
     {{"EnemyStickmanPrefab: templates/fighter-enemy", "EnemyStickmanPrefab: templates/spawn-effect"}},
     {kSpawner + "EnemyStickmanPrefab: the root of 'templates/spawn-effect' must carry a StickmanController"}},
    {"main_camera_without_the_managers",
     {{"mainCamera: Main Camera", "mainCamera: Sun"}, {"      Light: { intensity: 1.1 }", "      Camera: {}"}},
     {"arena.yaml:6:13: Scene.mainCamera: the main camera 'Sun' must carry the LevelManager (cells and the wall find "
      "the level there)",
      "arena.yaml:6:13: Scene.mainCamera: the main camera 'Sun' must carry the StickmanSpawner (the wall pays combos "
      "out through it)",
      kSpawner + "targetManager: the stickmen register with a TargetManager on the main camera; 'Sun' has none",
      kSpawner + "levelManager: the stickmen read the level's end from a LevelManager on the main camera; 'Sun' has "
                 "none"}},
    // The host's own check: an animator in the scene whose controller calls an undeclared method.
    {"scene_animator_event_without_receiver",
     {{"  - name: Sun\n",
       "  - { name: Dancer, components: { Animator: { controller: animations/dancing } } }\n  - name: Sun\n"}},
     {"arena.yaml:34:35: Animator.controller: controller 'animations/dancing' calls 'Dance' (state 'Idle' at 0.5 s), "
      "which no component of 'Dancer' or its parents declares"}},
};

std::vector<std::string> load(const std::string& text) {
    game::registerAllComponents();
    host::TestWorld world;
    host::content::Library library(testing_support::fixturePath("stickmen"));
    host::content::Errors errors;
    host::content::loadSceneText(text, "arena.yaml", world.resetScene(), errors, library);
    return host::content::errorLines(errors);
}

std::string arenaText() {
    return testing_support::readWholeFile(testing_support::fixturePath("stickmen/scenes/arena.yaml"));
}

TEST(StickmanSceneErrors, TheArenaLoadsClean) { EXPECT_EQ(load(arenaText()), std::vector<std::string>{}); }

class StickmanSceneErrors : public ::testing::TestWithParam<SceneCase> {};

TEST_P(StickmanSceneErrors, ReportEachBrokenRuleAtItsComponent) {
    const SceneCase& c = GetParam();
    std::string text = arenaText();
    for (const auto& [from, to] : c.edits) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    EXPECT_EQ(load(text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Stickmen, StickmanSceneErrors, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
