// A shipped level's sound, rendered headless by the program with --audio-out: the same seed and input give the
// same bytes, the file is 16-bit mono PCM with the frames' samples, and it is heard yet never at full scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/program.h"

namespace {

/// Plays build scene 4 ("Double up") for 1200 frames after pressing PLAY.
std::string renderLevel(const std::string& name, const std::string& seed) {
    const std::string scratch = ::testing::TempDir() + "sound_" + name;
    const testing_support::ProgramRun run = testing_support::runProgram(
        {"--headless", "--content", WALLCLASH_CONTENT_DIR, "--scene", "4", "--frames", "1200", "--seed", seed,
         "--settings", scratch + ".settings", "--input",
         std::string(WALLCLASH_SOURCE_DIR) + "/tests/level/press-play.input", "--audio-out", scratch + ".wav"},
        scratch);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return testing_support::readWholeFile(scratch + ".wav");
}

std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

}  // namespace

TEST(LevelSound, TheSameSeedRendersTheSameSamplesBelowFullScale) {
    const std::string first = renderLevel("first", "1");
    const std::string second = renderLevel("second", "1");
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second) << "two renders of one seed differ";

    ASSERT_EQ(first.size(), 44u + 2u * 1200u * 800u) << "800 samples for each frame of 1/60 s";
    EXPECT_EQ(first.substr(0, 4), "RIFF");
    EXPECT_EQ(first.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(first, 20, 2), 1u) << "PCM";
    EXPECT_EQ(le(first, 22, 2), 1u) << "mono";
    EXPECT_EQ(le(first, 24, 4), 48000u);
    EXPECT_EQ(le(first, 34, 2), 16u);
    EXPECT_EQ(le(first, 40, 4), 2u * 1200u * 800u);
    int peak = 0;
    std::size_t loud = 0;
    for (std::size_t at = 44; at + 1 < first.size(); at += 2) {
        const int s = static_cast<std::int16_t>(le(first, at, 2));
        peak = std::max(peak, std::abs(s));
        loud += std::abs(s) > 1000;
    }
    EXPECT_LT(peak, 32767);
    EXPECT_GT(loud, 48000u) << "at least a second of the level is clearly heard";
    EXPECT_NE(renderLevel("other", "2"), first) << "another seed plays another game";
}
