// The program playing whole levels with the bot, headless: the same seed and options give the same summary and
// the same trace; the bot wins the classic fixture by itself, from its start button on; a level that cannot end
// is reported as a timeout with a failing exit code; and the options that go with --level are checked.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/trace_reader.h"

namespace {

using testing_support::ProgramRun;
using testing_support::runProgram;

/// The `key=value` fields of the run's one summary line (it must have exactly one).
std::map<std::string, std::string> summary(const ProgramRun& run) {
    std::map<std::string, std::string> fields;
    int lines = 0;
    static const std::regex field(R"((\w+)=(\S+))");
    std::size_t start = 0;
    while (start < run.out.size()) {
        std::size_t end = run.out.find('\n', start);
        const std::string line = run.out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? run.out.size() : end + 1;
        if (line.rfind("level=", 0) != 0) continue;
        ++lines;
        for (std::sregex_iterator it(line.begin(), line.end(), field), stop; it != stop; ++it)
            fields[(*it)[1]] = (*it)[2];
    }
    EXPECT_EQ(lines, 1) << run.out;
    return fields;
}

TEST(AutoplayProgram, TheSameSeedGivesTheSameLevelAndTheSameTrace) {
    // A skill below 1 also draws the bot's reaction to mistakes from the game's generator.
    std::vector<std::map<std::string, std::string>> summaries;
    std::vector<std::string> traces;
    for (int i = 0; i < 2; ++i) {
        const std::string scratch = ::testing::TempDir() + "autoplay_same_" + std::to_string(i);
        const ProgramRun run = runProgram({"--headless", "--autoplay", "--content", WALLCLASH_CONTENT_DIR, "--level",
                                           "0", "--seed", "7", "--bot-skill", "0.5", "--trace", scratch + ".jsonl"},
                                          scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::map<std::string, std::string> s = summary(run);
        s.erase("wall_ms");
        s.erase("rss_kb");
        summaries.push_back(s);
        traces.push_back(testing_support::readWholeFile(scratch + ".jsonl"));
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_NE(summaries[0]["outcome"], "timeout");
    // The bot played: the trace shows the play button pressed and blue shapes landing.
    const std::vector<testing_support::TraceEvent> trace =
        testing_support::readTrace(::testing::TempDir() + "autoplay_same_0.jsonl");
    EXPECT_EQ(testing_support::eventsOf(trace, "button").size(), 1u);
    EXPECT_FALSE(testing_support::eventsOf(trace, "shape_landed").empty());
}

TEST(AutoplayProgram, TheBotWinsTheClassicFixtureFromItsStartButton) {
    // The fixture's start button is not pressed by Return: the bot clicks it by name.
    const std::string scratch = ::testing::TempDir() + "autoplay_classic";
    const ProgramRun run = runProgram({"--headless", "--autoplay", "--content", testing_support::fixturePath("classic"),
                                       "--level", "0", "--seed", "4"},
                                      scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> s = summary(run);
    EXPECT_EQ(s["outcome"], "won");
    EXPECT_LT(std::stod(s["game_s"]), 120.0);
    EXPECT_EQ(s["turret_hp"].substr(s["turret_hp"].find('/')), "/0") << "the red turret fell";
    EXPECT_GT(std::stoi(s["combos"]), 0) << "blue combos (the first of the pair)";
}

TEST(AutoplayProgram, ALevelPastItsTimeLimitIsATimeoutAndFailsTheRun) {
    // The tic-tac-toe fixture has no stickmen to storm a turret, so it never ends.
    const std::string scratch = ::testing::TempDir() + "autoplay_timeout";
    const ProgramRun run =
        runProgram({"--headless", "--autoplay", "--content", testing_support::fixturePath("tictactoe"), "--level", "0",
                    "--level-time-limit", "5"},
                   scratch);
    EXPECT_EQ(run.exitCode, 1);
    std::map<std::string, std::string> s = summary(run);
    EXPECT_EQ(s["outcome"], "timeout");
    EXPECT_EQ(s["game_s"], "5.00");
}

TEST(AutoplayProgram, LevelOptionsAreCheckedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--level", "0"}, 2, "wallclash: --level: the bot plays the levels: add --autoplay\n"},
        {{"--autoplay", "--levels", "1,x"},
         2,
         "wallclash: --levels: expected 'all' or build indexes (0 is the first level) separated by commas, got "
         "'1,x'\n"},
        {{"--autoplay", "--level", "0", "--levels", "all"},
         2,
         "wallclash: --level: give --level or --levels, not both\n"},
        {{"--autoplay", "--repeat", "1"}, 2, "wallclash: --repeat: repeats --level or --levels: add one\n"},
        {{"--autoplay", "--bot-skill", "2"}, 2, "wallclash: --bot-skill: expected a number from 0 to 1, got '2'\n"},
        {{"--autoplay", "--level", "27"},
         2,
         "wallclash: --level: build index 27 is outside the build (27 scenes, 0 to 26)\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--content", WALLCLASH_CONTENT_DIR};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = runProgram(args, ::testing::TempDir() + "autoplay_options_" + std::to_string(n++));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

}  // namespace
