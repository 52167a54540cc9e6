// Who stopped time, played by the real program on the first shipped level: a reload (F5) from the settings screen
// or the pause, and a script's resume under the settings screen, each leave a level whose game time runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/trace_reader.h"

namespace {

using testing_support::eventsOf;
using testing_support::readTrace;
using testing_support::TraceEvent;

std::string press(int frame, const std::string& key) {
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame) + " key up " + key + "\n";
}

}  // namespace

TEST(TimeHold, ALevelReloadedOrResumedFromAnyScreenRuns) {
    struct Case {
        const char* name;
        std::string script;  // every case ends with a pause in frame 100, whose screen event gives the game time
        double atLeast;      // game time at frame 100 when the level runs (frozen it stays far below)
    };
    const Case cases[] = {
        {"settings_then_f5", "2 button Settings\n" + press(4, "f5") + "10 button Play\n", 0.8},
        {"pause_then_f5", "2 button Play\n" + press(20, "escape") + press(30, "f5") + "40 button Play\n", 0.8},
        {"resume_under_settings", "2 button Play\n20 pause\n22 button Settings\n24 resume\n26 button Back\n", 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string scratch = ::testing::TempDir() + "time_hold_" + c.name;
        std::ofstream(scratch + ".input") << c.script << "100 pause\n";
        const auto run =
            testing_support::runProgram({"--content", WALLCLASH_CONTENT_DIR, "--scene", "0", "--frames", "101",
                                         "--headless", "--input", scratch + ".input", "--trace", scratch + ".jsonl"},
                                        scratch);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<TraceEvent> trace = readTrace(scratch + ".jsonl");
        for (const TraceEvent& e : eventsOf(trace, "error"))
            ADD_FAILURE() << "frame " << e["frame"] << ": " << e["line"];
        double probe = -1;
        std::vector<std::string> pauses;  // frames that showed the pause screen
        for (const TraceEvent& e : eventsOf(trace, "screen"))
            if (e["name"] == "PauseScreen" && e["shown"] == "true") {
                pauses.push_back(e["frame"]);
                if (e["frame"] == "100") probe = std::stod(e["t"]);
            }
        // A pause the resume ended is not shown again when the settings close.
        EXPECT_EQ(std::count(pauses.begin(), pauses.end(), "26"), 0);
        EXPECT_GE(probe, c.atLeast) << "the level stood still";
    }
}
