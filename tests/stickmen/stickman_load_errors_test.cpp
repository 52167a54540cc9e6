// The fighting stickmen's load errors: the arena scene with one thing broken reports it as
// FILE:LINE:COLUMN: Component.Field: ... at the component that the rule is about, and does not start. Templates
// the spawner drops are checked at the spawner; animation events that call an undeclared method too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_components.h"
#include "host/content/content.h"
#include "host/content/library.h"
#include "support/fixtures.h"
#include "support/program.h"

namespace {

struct ErrorCase {
    const char* name;
    std::string from, to;  // one edit of the arena's text
    std::vector<std::string> expected;
};

const std::string kSpawner = "arena.yaml:33:7: StickmanSpawner.";
const std::string kBroken = "templates/contract-breaking/";

const ErrorCase kCases[] = {
    {"template_without_animator", "templates/fighter-friendly", kBroken + "no-animator",
     {kSpawner + "FriendlyStickmanPrefab: the root of '" + kBroken +
      "no-animator' must carry an Animator (the stickman's animations)"}},
    {"controller_without_Win_and_AttackBool", "templates/fighter-friendly", kBroken + "no-win",
     {kSpawner + "FriendlyStickmanPrefab: the Animator on the root of '" + kBroken +
      "no-win' plays 'animations/no-win', which lacks the trigger \"Win\", bool \"AttackBool\" that the stickman sets"}},
    {"tag_of_the_other_side", "templates/fighter-friendly", kBroken + "wrong-tag",
     {kSpawner + "FriendlyStickmanPrefab: the root of '" + kBroken +
      "wrong-tag' is friendly, so it must be tagged \"Friendly\" (opponents and damage zones read the tag); it is "
      "tagged 'Enemy'"}},
    {"no_body_and_a_trigger_of_its_own", "templates/fighter-friendly", kBroken + "trigger-body",
     {kSpawner + "FriendlyStickmanPrefab: the root of '" + kBroken +
          "trigger-body' must carry a Rigidbody (its velocity moves the living stickman)",
      kSpawner + "FriendlyStickmanPrefab: the root of '" + kBroken +
          "trigger-body' must carry a solid collider of its own (it meets the ground and its opponents); the "
          "bones' colliders do not count"}},
    {"sides_swapped", "EnemyStickmanPrefab: templates/fighter-enemy", "EnemyStickmanPrefab: templates/fighter-friendly",
     {kSpawner + "EnemyStickmanPrefab: the StickmanController on the root of 'templates/fighter-friendly' must have "
                 "Friendly false"}},
    {"event_calls_an_undeclared_method", "templates/fighter-friendly", kBroken + "dancing",
     {kSpawner + "FriendlyStickmanPrefab: controller 'animations/dancing' calls 'Dance' (state 'Idle' at 0.5 s), "
                 "which no component of 'FriendlyFighter' or its parents declares"}},
    {"main_camera_without_the_managers", "mainCamera: Main Camera", "mainCamera: Sun",
     {kSpawner + "targetManager: the stickmen register with a TargetManager on the main camera; 'Sun' has none",
      kSpawner + "levelManager: the stickmen read the level's end from a LevelManager on the main camera; 'Sun' has "
                 "none"}},
    // A stickman written into the scene is checked where it stands.
    {"stickman_in_the_scene", "  - name: Sun\n",
     "  - { template: templates/contract-breaking/trigger-body, name: Loner }\n  - name: Sun\n",
     {"arena.yaml:34:5: StickmanController.animRB: the stickman 'Loner' must carry a Rigidbody (its velocity moves "
      "the living stickman)",
      "arena.yaml:34:5: StickmanController.collider: the stickman 'Loner' must carry a solid collider of its own (it "
      "meets the ground and its opponents); the bones' colliders do not count"}},
    // The host's own check: an animator in the scene whose controller calls an undeclared method.
    {"scene_animator_event_without_receiver", "  - name: Sun\n",
     "  - { name: Dancer, components: { Animator: { controller: animations/dancing } } }\n  - name: Sun\n",
     {"arena.yaml:34:35: Animator.controller: controller 'animations/dancing' calls 'Dance' (state 'Idle' at 0.5 s), "
      "which no component of 'Dancer' or its parents declares"}},
};

class StickmanLoadErrors : public ::testing::TestWithParam<ErrorCase> {};

std::vector<std::string> load(const std::string& text) {
    game::registerAllComponents();
    host::TestWorld world;
    host::content::Library library(testing_support::fixturePath("stickmen"));
    host::content::Errors errors;
    host::content::loadSceneText(text, "arena.yaml", world.resetScene(), errors, library);
    return host::content::errorLines(errors);
}

std::string arenaText() { return testing_support::readWholeFile(testing_support::fixturePath("stickmen/scenes/arena.yaml")); }

TEST(StickmanLoadErrorsBase, TheArenaLoadsClean) { EXPECT_EQ(load(arenaText()), std::vector<std::string>{}); }

TEST_P(StickmanLoadErrors, ReportsEachBrokenRuleAtItsComponent) {
    const ErrorCase& c = GetParam();
    std::string text = arenaText();
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    std::vector<std::string> lines = load(text);
    EXPECT_EQ(lines, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Stickmen, StickmanLoadErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
