// The program under address-space limits from too small to start up to enough to play: each run plays or stops
// with exit 1 and the one out-of-memory line, never a crash inside a library that used a refused allocation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/program.h"

namespace {

TEST(MemoryLimit, ARefusedAllocationStopsTheRunWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve far more address space than any limit here";
#endif
    int played = 0, stopped = 0;
    for (int mb = 28; mb <= 48; mb += 2) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        const std::string scratch = ::testing::TempDir() + "memory_limit";
        const std::string limited = "ulimit -v " + std::to_string(mb * 1024) + " && exec \"$0\" \"$@\"";
        const testing_support::ProgramRun run = testing_support::runCommand(
            testing_support::programCommand(
                {"/bin/sh", "-c", limited, WALLCLASH_PROGRAM},
                {"--content", WALLCLASH_CONTENT_DIR, "--headless", "--scene", "0", "--frames", "30", "--input",
                 WALLCLASH_SOURCE_DIR "/tests/level/press-play.input"},
                scratch),
            scratch);
        ASSERT_NE(run.exitCode, -1) << "killed by a signal: " << run.err;
        if (run.exitCode == 127) continue;  // the system's loader could not map the program: not ours to report
        if (run.exitCode == 0) {
            ++played;
            continue;
        }
        ++stopped;
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "wallclash: out of memory: the system refused an allocation; the run stopped\n");
    }
    EXPECT_GT(played, 0) << "no limit was enough to play";
    EXPECT_GT(stopped, 0) << "no limit was tight enough to test";
}

}  // namespace
