// The shipped build played by the real program, headless: every scene loads, its play button starts it, and 600
// frames later no error was logged and both sides have launched shapes; and the build opens where the player left
// off.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host/content/content.h"
#include "support/program.h"
#include "support/trace_reader.h"

namespace {

using testing_support::eventsOf;
using testing_support::TraceEvent;

/// The scenes content/build.yaml lists: a level added there is tested here with nothing else to change.
int shippedLevels() {
    static const int count = host::content::makeBuildSource(WALLCLASH_CONTENT_DIR)->sceneCount();
    return count;
}

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, StartsFromItsPlayButtonAndBothSidesLaunchWithoutErrors) {
    const std::string scene = std::to_string(GetParam());
    const std::string scratch = ::testing::TempDir() + "shipped_level_" + scene;
    const std::string tracePath = scratch + ".jsonl";
    const testing_support::ProgramRun run = testing_support::runProgram(
        {"--headless", "--content", WALLCLASH_CONTENT_DIR, "--scene", scene, "--frames", "600", "--settings",
         scratch + ".settings", "--input", std::string(WALLCLASH_SOURCE_DIR) + "/tests/level/press-play.input",
         "--trace", tracePath},
        scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<TraceEvent> trace = testing_support::readTrace(tracePath);

    const auto loaded = eventsOf(trace, "scene");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]["index"], scene);
    const auto buttons = eventsOf(trace, "button");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]["name"], "Play");
    for (const TraceEvent& e : eventsOf(trace, "error")) ADD_FAILURE() << "frame " << e["frame"] << ": " << e["line"];

    std::set<std::string> launched;
    for (const TraceEvent& e : eventsOf(trace, "shape_launched")) launched.insert(e["side"]);
    EXPECT_EQ(launched, (std::set<std::string>{"enemy", "friendly"}));
}

INSTANTIATE_TEST_SUITE_P(EveryScene, ShippedLevel, ::testing::Range(0, shippedLevels()));

// Without --scene the program opens the scene stored as the one to resume at, if the build has it; --scene wins.
TEST(ShippedBuild, OpensTheSceneAfterTheLastWonUnlessAskedForOne) {
    struct Case {
        std::string stored;
        std::vector<std::string> args;
        std::string opened;
    };
    const std::vector<Case> cases = {
        {"", {}, "0"},
        {"ResumeScene=3\n", {}, "3"},
        {"ResumeScene=99\n", {}, "0"},
        {"ResumeScene=-2\n", {}, "0"},
        {"ResumeScene=3\n", {"--scene", "0"}, "0"},
        {"ResumeScene=3\n", {"--scene", "5"}, "5"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string scratch = ::testing::TempDir() + "shipped_resume_" + std::to_string(n++);
        std::ofstream(scratch + ".settings") << c.stored;
        std::vector<std::string> args{
            "--headless",          "--content", WALLCLASH_CONTENT_DIR, "--frames", "2", "--settings",
            scratch + ".settings", "--trace",   scratch + ".jsonl"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testing_support::ProgramRun run = testing_support::runProgram(args, scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto loaded = eventsOf(testing_support::readTrace(scratch + ".jsonl"), "scene");
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(loaded[0]["index"], c.opened) << "stored '" << c.stored << "'";
    }
}

// The pause screen's RESTART loads the level afresh and it runs (the load ends the pause); QUIT ends the program.
TEST(ShippedBuild, ThePauseScreenRestartsTheLevelOrQuitsTheProgram) {
    struct Case {
        const char* what;
        const char* script;
        std::size_t scenes;
        bool quits;
    } cases[] = {{"restart", "2 button Play\n30 pause\n40 button Restart\n60 button Play\n", 2, false},
                 {"quit", "2 button Play\n30 pause\n40 button Quit\n", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string scratch = ::testing::TempDir() + "shipped_pause_" + c.what;
        std::ofstream(scratch + ".input") << c.script;
        const testing_support::ProgramRun run = testing_support::runProgram(
            {"--headless", "--content", WALLCLASH_CONTENT_DIR, "--scene", "0", "--frames", "200", "--settings",
             scratch + ".settings", "--input", scratch + ".input", "--trace", scratch + ".jsonl"},
            scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<TraceEvent> trace = testing_support::readTrace(scratch + ".jsonl");
        EXPECT_EQ(eventsOf(trace, "scene").size(), c.scenes);
        ASSERT_FALSE(trace.empty());
        const int lastFrame = std::stoi(trace.back()["frame"]);
        if (c.quits) {
            EXPECT_LE(lastFrame, 41);
            continue;
        }
        // The restarted level's start screen takes PLAY again and the level runs: shapes fly.
        bool launchedAfter = false;
        for (const TraceEvent& e : eventsOf(trace, "shape_launched")) launchedAfter |= std::stoi(e["frame"]) > 60;
        EXPECT_TRUE(launchedAfter);
        for (const TraceEvent& e : eventsOf(trace, "error")) ADD_FAILURE() << e["line"];
    }
}

}  // namespace
