// What the program writes (--trace, --record) to a full disk: the run exits 1 with one line naming the file; a
// screenshot path that is no file to replace is refused before the game runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace {

namespace fs = std::filesystem;

TEST(Outputs, AWriteThatFailsExitsOneNamingTheFile) {
    const std::string dir = ::testing::TempDir() + "outputs/";
    fs::remove_all(dir);
    fs::create_directories(dir + "folder.png");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool window;
        int code;  // 2: refused on the command line, before the game runs
        std::string message;
    } cases[] = {
        {"trace",
         {"--headless", "--trace", "/dev/full"},
         false,
         1,
         "cannot write the trace '/dev/full': No space left on device"},
        {"record", {"--record", "/dev/full"}, true, 1, "cannot write the input recording '/dev/full': No space left"},
        {"screenshot folder",
         {"--headless", "--screenshot", dir + "folder.png"},
         false,
         2,
         "'" + dir + "folder.png' is a folder, not a file a screenshot can replace"},
        {"screenshot device", {"--headless", "--screenshot", dir + "full.png"}, false, 2, "is not a regular file"},
    };
    fs::create_symlink("/dev/full", dir + "full.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"--content", WALLCLASH_CONTENT_DIR, "--scene", "0", "--frames", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string scratch = dir + "run";
        const testing_support::ProgramRun run =
            c.window ? testing_support::runProgramInWindow(args, scratch) : testing_support::runProgram(args, scratch);
        // No xvfb-run, or a virtual display too slow to open on a loaded machine: nothing to check here.
        if (c.window && (run.exitCode == -1 || run.err.find("no display could be opened") != std::string::npos))
            continue;
        EXPECT_EQ(run.exitCode, c.code) << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(c.message));
    }
    fs::remove_all(dir);
}

}  // namespace
