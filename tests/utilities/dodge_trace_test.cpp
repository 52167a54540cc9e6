// The real program, headless, playing the utilities fixture's dodge script: the block steps aside from the first
// straight and lobbed shots, is hit by the homing one, and the beacon's shot loses its target, so the trace
// shows a launch of each flight type, the knock-back and every way a projectile blows up, the same way each time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

std::string playDodge(const std::string& name) {
    const std::string scratch = ::testing::TempDir() + "dodge_" + name;
    const auto run = testing_support::runProgram(
        {"--headless", "--content", fixturePath("utilities"), "--input", fixturePath("utilities/dodge.input"),
         "--trace", scratch + ".jsonl", "--frames", "300"},
        scratch);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return scratch + ".jsonl";
}

TEST(DodgeTrace, ShowsEveryLaunchKnockBackAndBlowUpCause) {
    const std::string path = playDodge("first");
    const std::vector<TraceEvent> trace = testing_support::readTrace(path);
    const std::string text = testing_support::readWholeFile(path);

    std::set<std::string> launched;
    for (const TraceEvent& e : eventsOf(trace, "projectile_launched")) launched.insert(e["type"]);
    EXPECT_EQ(launched, (std::set<std::string>{"Single", "Dual", "Catapult"})) << text;

    // The dodge: the first straight and lobbed shots miss, the homing one follows the block and hits it.
    std::vector<std::string> blownUp;
    for (const TraceEvent& e : eventsOf(trace, "projectile_blown_up")) blownUp.push_back(e["type"] + " " + e["cause"]);
    EXPECT_THAT(blownUp, ::testing::ElementsAre("Catapult fell", "Dual player", "Dual target_gone", "Single timeout"))
        << text;
    const auto knocks = eventsOf(trace, "projectile_knock_back");
    ASSERT_EQ(knocks.size(), 1u) << text;
    EXPECT_EQ(knocks[0]["entity"], "Block");
    EXPECT_EQ(knocks[0]["type"], "Dual");
    EXPECT_TRUE(eventsOf(trace, "error").empty()) << text;

    EXPECT_EQ(testing_support::readWholeFile(playDodge("second")), text);
}

}  // namespace
