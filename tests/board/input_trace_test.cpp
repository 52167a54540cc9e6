// The real program, headless, playing the board fixture's input script: the trace shows the tap that starts the
// level, the block painting line 0, the combo and its payout as stickmen, and the same seed and input give the
// same trace byte for byte; a game recorded in a window (F11 and a resize included) replays headless to the same
// trace and settings file. trace-summary reads that trace back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/trace_reader.h"

namespace {

using testing_support::eventsOf;
using testing_support::fixturePath;
using testing_support::TraceEvent;

struct PlayedRun {
    testing_support::ProgramRun program;
    std::string tracePath;
    std::string trace;
};

PlayedRun playPaintALine(const std::string& name, const std::string& seed) {
    PlayedRun r;
    const std::string scratch = ::testing::TempDir() + "input_trace_" + name;
    r.tracePath = scratch + ".jsonl";
    r.program = testing_support::runProgram(
        {"--headless", "--content", fixturePath("board"), "--input", fixturePath("board/paint-a-line.input"), "--trace",
         r.tracePath, "--frames", "120", "--seed", seed},
        scratch);
    r.trace = testing_support::readWholeFile(r.tracePath);
    return r;
}

TEST(InputTrace, APaintedLinePaysOutAsStickmenTheSameWayEveryTime) {
    const PlayedRun first = playPaintALine("first", "3");
    ASSERT_EQ(first.program.exitCode, 0) << first.program.err;
    const std::vector<TraceEvent> trace = testing_support::readTrace(first.tracePath);

    // The tap reaches the start screen's button, which starts the level.
    const auto buttons = eventsOf(trace, "button");
    ASSERT_EQ(buttons.size(), 1u) << first.trace;
    EXPECT_EQ(buttons[0]["name"], "StartScreen");
    EXPECT_EQ(buttons[0]["frame"], "1");
    const auto flags = eventsOf(trace, "level");
    ASSERT_EQ(flags.size(), 1u) << first.trace;
    EXPECT_EQ(flags[0]["flag"], "LevelStarted");

    // The dragged stick moves the block over cells 0, 1 and 2: each painted once, friendly, by the block.
    std::vector<std::string> painted;
    for (const TraceEvent& e : eventsOf(trace, "paint")) {
        painted.push_back(e["cell"] + " " + e["side"] + " " + e["by"] + " " + e["was"]);
    }
    EXPECT_THAT(painted,
                ::testing::ElementsAre("0 friendly block blank", "1 friendly block blank", "2 friendly block blank"));

    // Line 0 completes and pays out in the frame cell 2 is painted: one stickmen event per cell.
    const auto combos = eventsOf(trace, "combo");
    ASSERT_EQ(combos.size(), 1u) << first.trace;
    EXPECT_EQ(combos[0]["side"], "friendly");
    EXPECT_EQ(combos[0]["group"], "line");
    EXPECT_EQ(combos[0]["index"], "0");
    EXPECT_EQ(combos[0]["cells"], "[0,1,2]");
    EXPECT_EQ(combos[0]["frame"], eventsOf(trace, "paint").back()["frame"]);
    std::set<std::string> paidCells;
    for (const TraceEvent& e : eventsOf(trace, "stickmen")) {
        EXPECT_EQ(e["frame"], combos[0]["frame"]);
        EXPECT_EQ(e["side"], "friendly");
        EXPECT_GE(std::stoi(e["count"]), 1);
        paidCells.insert(e["cell"]);
    }
    EXPECT_EQ(paidCells, (std::set<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(eventsOf(trace, "error").empty()) << first.trace;

    const PlayedRun second = playPaintALine("second", "3");
    ASSERT_EQ(second.program.exitCode, 0) << second.program.err;
    EXPECT_EQ(second.trace, first.trace);
}

/// The names in `folder`.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(InputTrace, AGameRecordedInAWindowReplaysHeadlessToTheSameTraceAndSettings) {
    // The window plays the fixture's script (plus the case's lines) on top of its own (idle) input and records
    // both; the replay starts from the same settings file. F11 and a resize are the window's: the replay keeps
    // them as state, so it writes the same settings and traces the same `fullscreen` events.
    const struct {
        const char* name;
        const char* settings;  // the file both runs start from
        const char* more;      // script lines after the fixture's
        std::vector<std::string> fullscreen;
        const char* remembered;  // in the settings both store at the end
    } cases[] = {
        {"plain", "", "", {}, "LevelNumber=1\n"},
        {"f11_and_resize",
         "",
         "2 key down f11\n2 key up f11\n5 key down f11\n5 key up f11\n70 resized 600 900\n",
         {"2:true", "5:false"},
         "WindowHeight=900\nWindowWidth=600\n"},
        {"opened_fullscreen",
         "Fullscreen=1\nWindowWidth=500\nWindowHeight=800\n",
         "3 key down f11\n3 key up f11\n",
         {"0:true", "3:false"},
         "Fullscreen=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string scratch = ::testing::TempDir() + "input_trace_window_" + c.name;
        std::filesystem::remove_all(scratch);
        for (const char* run : {"window", "replay"}) {
            std::filesystem::create_directories(scratch + "/" + run);
            std::ofstream(scratch + "/" + run + "/settings") << c.settings;
        }
        std::ofstream(scratch + "/script.input")
            << testing_support::readWholeFile(fixturePath("board/paint-a-line.input")) << c.more;
        const auto windowed = testing_support::runProgramInWindow(
            {"--content", fixturePath("board"), "--input", scratch + "/script.input", "--record",
             scratch + "/recorded.input", "--trace", scratch + "/window.jsonl", "--frames", "120", "--seed", "5",
             "--settings", scratch + "/window/settings"},
            scratch + "/window");
        if (windowed.exitCode == -1) GTEST_SKIP() << "no xvfb-run here";
        ASSERT_EQ(windowed.exitCode, 0) << windowed.err;
        const std::string recording = testing_support::readWholeFile(scratch + "/recorded.input");
        EXPECT_THAT(recording, ::testing::HasSubstr("10 down 270 800\n11 move 390 800\n"));

        const auto replay = testing_support::runProgram(
            {"--headless", "--content", fixturePath("board"), "--input", scratch + "/recorded.input", "--trace",
             scratch + "/replay.jsonl", "--frames", "120", "--seed", "5", "--settings", scratch + "/replay/settings"},
            scratch + "/replay");
        ASSERT_EQ(replay.exitCode, 0) << replay.err;
        const std::string trace = testing_support::readWholeFile(scratch + "/window.jsonl");
        EXPECT_THAT(trace, ::testing::HasSubstr("\"event\":\"combo\""));
        EXPECT_EQ(testing_support::readWholeFile(scratch + "/replay.jsonl"), trace);
        std::vector<std::string> fullscreen;
        for (const TraceEvent& e : eventsOf(testing_support::readTrace(scratch + "/window.jsonl"), "fullscreen"))
            fullscreen.push_back(e["frame"] + ":" + e["on"]);
        EXPECT_EQ(fullscreen, c.fullscreen);

        const std::string stored = testing_support::readWholeFile(scratch + "/window/settings");
        EXPECT_EQ(testing_support::readWholeFile(scratch + "/replay/settings"), stored);
        EXPECT_THAT(stored, ::testing::HasSubstr(c.remembered));
        // A save leaves nothing beside the settings file.
        EXPECT_EQ(filesIn(scratch + "/replay"), (std::set<std::string>{"settings"}));
    }
}

TEST(InputTrace, TraceSummaryCountsTheEventsAndNamesTheLevelState) {
    const PlayedRun run = playPaintALine("summary", "3");
    ASSERT_EQ(run.program.exitCode, 0) << run.program.err;
    const auto summary =
        testing_support::runCommand({std::string(WALLCLASH_SOURCE_DIR) + "/scripts/trace-summary", run.tracePath},
                                    ::testing::TempDir() + "input_trace_summary_script");
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_THAT(summary.out, ::testing::ContainsRegex("combo +1\n"));
    EXPECT_THAT(summary.out, ::testing::ContainsRegex("paint +3\n"));
    EXPECT_THAT(summary.out, ::testing::HasSubstr("scene: 0 'wall_3x3'"));
    EXPECT_THAT(summary.out, ::testing::HasSubstr("flags set: LevelStarted\n"));
    EXPECT_THAT(summary.out, ::testing::HasSubstr("screens shown: none\n"));
}

TEST(InputTrace, ABadScriptLineStopsTheRunNamingFileAndLine) {
    const std::string scratch = ::testing::TempDir() + "input_trace_bad";
    const std::string script = scratch + ".input";
    {
        std::ofstream out(script);
        out << "# fine\n1 tap 270 300\n\n5 key down q\n";
    }
    const auto run = testing_support::runProgram(
        {"--headless", "--content", fixturePath("board"), "--input", script, "--frames", "10"}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, ::testing::HasSubstr(script + ":4: unknown key 'q'"));
}

}  // namespace
