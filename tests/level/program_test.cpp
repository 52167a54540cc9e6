// How the program answers the way it is run: no display, a build index outside the build, --check's report, and
// F5, which reloads only in a development run. Each case runs the real program.
#include "support/program.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/fixtures.h"
#include "support/trace_reader.h"

namespace {

using testing_support::ProgramRun;

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1 and empty
// text gives 0.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the program once per row and compares the exit code, the start of standard output and
// standard error. In these rows 1 means no display could be opened, 2 a scene or level number
// outside the build, 0 a check that passed.
TEST(Program, AnswersEachWayOfBeingRunWithItsExitCodeAndOneLine) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int exitCode;
        std::string out, errHas;  // errHas: the one line on standard error contains it ("" for no line)
    };
    // The expected messages depend on this fixture holding exactly one scene: index 1 is already
    // outside "0 to 0", and the check reports "1 scene".
    const std::string classic = testing_support::fixturePath("classic");
    const std::vector<Case> cases = {
        {"no display",
         {},
         {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="},
         1,
         "",
         "wallclash: no display could be opened (neither DISPLAY nor WAYLAND_DISPLAY is set): start one"},
        {"a display that cannot be opened", {}, {"DISPLAY=:4999", "WAYLAND_DISPLAY="}, 1, "", "or add --headless"},
        {"a scene outside the build",
         {"--content", classic, "--scene", "1"},
         {},
         2,
         "",
         "wallclash: --scene: expected a build index from 0 to 0, got '1'"},
        {"a level outside the build",
         {"--content", classic, "--autoplay", "--level", "3"},
         {},
         2,
         "",
         "wallclash: --level: build index 3 is outside the build (1 scenes, 0 to 0)"},
        {"a clean check", {"--check", "--content", classic}, {}, 0, "checked 1 scene and", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each run its own scratch path, so no case reuses another's.
        const std::string scratch = ::testing::TempDir() + "program_" + std::to_string(n++);
        const ProgramRun run = testing_support::runCommand(
            testing_support::programCommand({WALLCLASH_PROGRAM}, c.args, scratch), scratch, c.env);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
        // Only the beginning is compared, so the rest of the report may vary; an empty `out`
        // accepts any output.
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << c.what;
        if (c.errHas.empty()) {
            EXPECT_EQ(run.err, "") << c.what;
        } else {
            // The text search alone would still pass if further lines followed the message.
            EXPECT_EQ(lineCount(run.err), 1u) << c.what << "\n" << run.err;
            EXPECT_NE(run.err.find(c.errHas), std::string::npos) << c.what << "\n" << run.err;
        }
    }
}

TEST(Program, F5ReloadsOnlyInADevelopmentRun) {
    const std::string script = ::testing::TempDir() + "program_f5.input";
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before a run reads it.
    std::ofstream(script) << "5 key down f5\n6 key up f5\n";
    struct Case {
        std::vector<std::string> args;
        // Naming a content folder counts as a development run just as --dev does; one press and
        // release gives one request, not two.
        std::size_t reloads;
    } cases[] = {{{}, 0}, {{"--dev"}, 1}, {{"--content", WALLCLASH_CONTENT_DIR}, 1}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string scratch = ::testing::TempDir() + "program_f5_" + std::to_string(n++);
        std::vector<std::string> args{"--headless", "--frames", "20", "--input", script, "--trace", scratch + ".trace"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramRun run = testing_support::runProgram(args, scratch);
        // Stops the test here on a failed run, before its trace is read.
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(testing_support::eventsOf(testing_support::readTrace(scratch + ".trace"), "reload_requested").size(),
                  c.reloads)
            << (c.args.empty() ? "the shipped game's run" : c.args[0]);
    }
}

}  // namespace
