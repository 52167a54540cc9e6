// The classic fixture played headless by its input script, from the start button to a fallen turret: the trace
// shows the whole chain, a combo paid out as stickmen who stage, attack a turret, tick its hit points away and
// end the level with its screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program.h"
#include "support/trace_reader.h"

namespace {

using testing_support::eventsOf;
using testing_support::TraceEvent;

/// Frame of the first event of `kind` for which `accept` holds; -1 when there is none.
template <class Accept>
long firstFrame(const std::vector<TraceEvent>& trace, const std::string& kind, Accept accept) {
    for (const TraceEvent& e : eventsOf(trace, kind))
        if (accept(e)) return std::stol(e["frame"]);
    return -1;
}
long firstFrame(const std::vector<TraceEvent>& trace, const std::string& kind) {
    return firstFrame(trace, kind, [](const TraceEvent&) { return true; });
}

TEST(ClassicToTheEnd, ACombosStickmenBringATurretDownAndTheLevelEnds) {
    const std::string scratch = ::testing::TempDir() + "classic_to_the_end";
    const std::string tracePath = scratch + ".jsonl";
    const testing_support::ProgramRun run = testing_support::runProgram(
        {"--headless", "--content", testing_support::fixturePath("classic"), "--input",
         testing_support::fixturePath("classic/play.input"), "--trace", tracePath, "--frames", "4000"},
        scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TraceEvent> trace = testing_support::readTrace(tracePath);
    EXPECT_TRUE(eventsOf(trace, "error").empty()) << eventsOf(trace, "error").front()["line"];

    const long combo = firstFrame(trace, "combo");
    const long spawned = firstFrame(trace, "stickmen");
    const long staged = firstFrame(trace, "stickman_staged");
    const long hit = firstFrame(trace, "damage_tick", [](const TraceEvent& e) { return e["count"] != "0"; });
    const long fallen = firstFrame(trace, "turret_fallen");
    ASSERT_GE(combo, 0);
    EXPECT_GE(spawned, combo) << "a combo pays out as stickmen";
    EXPECT_GT(staged, spawned) << "stickmen run through the staging trigger";
    EXPECT_GT(hit, staged) << "attackers in a damage zone cost the turret hit points";
    ASSERT_GT(fallen, hit) << "a turret falls";

    const auto outcome = eventsOf(trace, "level_outcome");
    ASSERT_EQ(outcome.size(), 1u) << "the level ends once";
    const std::string screen = outcome[0]["result"] == "won" ? "WinScreen" : "LoseScreen";
    EXPECT_GE(
        firstFrame(trace, "screen", [&](const TraceEvent& e) { return e["name"] == screen && e["shown"] == "true"; }),
        fallen)
        << "the end screen shows";
}

}  // namespace
