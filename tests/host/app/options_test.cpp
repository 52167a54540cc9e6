// The command line in-process: argv in, exit code and message out, for every kind of bad value, and the help
// and version texts.
#include "host/app/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace host::app;

namespace {

// Runs parseOptions on argument lists and keeps all it produces: the exit code, both output texts
// and the filled options. An empty exit code means the program should go on and run, 0 that it has
// printed help or version and is done, and 2 that the command line was refused. The output goes
// into string streams, so the tests can compare whole messages without starting a process. Tests
// of accepted arguments check the exit code before the options.
struct Parsed {
    std::optional<int> exitCode;
    std::string out, err;
    Options options;
};

// Takes the list by value because argv needs writable characters, and the pointers gathered below
// point into these strings. The list must not change after that loop, so the program name is
// inserted before it.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "wallclash");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // Ends argv with a null pointer as main's is; the count passed on comes from args and leaves
    // it out.
    argv.push_back(nullptr);
    Parsed p;
    std::ostringstream out, err;
    p.exitCode = parseOptions(static_cast<int>(args.size()), argv.data(), p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

}  // namespace

TEST(CommandLine, RefusesEveryBadValueWithOneLineSayingWhatWasExpected) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The process id makes it unlikely that a folder of this name exists in the working directory.
    const std::string noFolder = "no-such-folder-" + std::to_string(::getpid());
    // Values too large for their type get a message with both limits, while other bad values of
    // the same option get the short "at least" form: 99999999999 is above the int limit of
    // 2147483647, and 18446744073709551616 is 2 to the power of 64, one more than the largest
    // seed.
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames: expected a whole number of at least 1, got 'abc'"},
        {{"--frames", "0"}, "--frames: expected a whole number of at least 1, got '0'"},
        {{"--frames", "2.5"}, "--frames: expected a whole number of at least 1, got '2.5'"},
        {{"--frames", "99999999999"}, "--frames: expected a whole number from 1 to 2147483647, got '99999999999'"},
        {{"--fps", "0"}, "--fps: expected a number from 1 to 1000, got '0'"},
        {{"--fps", "abc"}, "--fps: expected a number from 1 to 1000, got 'abc'"},
        {{"--fps", "nan"}, "--fps: expected a number from 1 to 1000, got 'nan'"},
        {{"--seed", "abc"}, "--seed: expected a whole number of at least 0, got 'abc'"},
        {{"--seed", "-3"}, "--seed: expected a whole number of at least 0, got '-3'"},
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
        {{"--scene", "-1"}, "--scene: expected a whole number of at least 0, got '-1'"},
        {{"--window", "540"}, "--window: expected WIDTHxHEIGHT in pixels, each from 64 to 16384, got '540'"},
        {{"--window", "10x10"}, "--window: expected WIDTHxHEIGHT in pixels, each from 64 to 16384, got '10x10'"},
        {{"--screenshot", "shot.jpg"}, "--screenshot: expected a file name ending in .png, got 'shot.jpg'"},
        {{"--screenshot", noFolder + "/shot.png"}, "--screenshot: the folder '" + noFolder + "' does not exist"},
        {{"--audio-out", "mix.mp3"}, "--audio-out: expected a file name ending in .wav, got 'mix.mp3'"},
        {{"--frames"}, "--frames: expected a value (N)"},
        {{"--bogus"}, "unknown option '--bogus' (wallclash --help lists them)"},
        {{"extra"}, "unexpected argument 'extra' (wallclash --help lists the options)"},
        {{"--frames", "3", "--frames", "4"}, "--frames: given more than once"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        Parsed p = parse(c.args);
        // An empty exit code does not equal 2, so a bad value that is accepted fails here too.
        EXPECT_EQ(p.exitCode, 2) << line;
        // The whole text is compared, so a second line or a usage text after the message would
        // fail.
        EXPECT_EQ(p.err, "wallclash: " + c.message + "\n") << line;
        EXPECT_EQ(p.out, "") << line;
    }
}

TEST(CommandLine, AcceptsTheEdgesOfEachRange) {
    // The seed is the largest 64-bit unsigned value, which would not survive a pass through a
    // signed or floating-point type. The capital X in the size and the capital PNG ending must be
    // accepted as well.
    Parsed p = parse({"--seed", "18446744073709551615", "--fps", "1000", "--frames", "1", "--scene", "0", "--window",
                      "64X16384", "--screenshot", "shot.PNG"});
    ASSERT_EQ(p.exitCode, std::nullopt) << p.err;
    EXPECT_EQ(p.options.seed, 18446744073709551615ull);
    EXPECT_EQ(p.options.fps, 1000.f);
    EXPECT_EQ(p.options.frames, 1);
    EXPECT_EQ(p.options.windowWidth, 64);
    EXPECT_EQ(p.options.windowHeight, 16384);
    EXPECT_TRUE(p.options.windowSizeGiven);

    // With no arguments, frames stays empty instead of holding a number, so "not given" can be
    // told from a given count. windowSizeGiven does the same for the window size, which has a
    // default.
    Parsed none = parse({});
    ASSERT_EQ(none.exitCode, std::nullopt);
    EXPECT_EQ(none.options.frames, std::nullopt);
    EXPECT_EQ(none.options.seed, 1u);
    EXPECT_FALSE(none.options.windowSizeGiven);
}

TEST(CommandLine, HelpShowsDefaultsAndControlsInPlainWords) {
    Parsed p = parse({"--help"});
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.err, "");
    for (const char* expected : {"--frames N", "--fps F", "--seed S", "--window WxH", "--screenshot PATH", "default 60",
                                 "default 540x960", "--version", "Controls", "Escape", "Return", "F11"})
        EXPECT_NE(p.out.find(expected), std::string::npos) << expected << " missing from:\n" << p.out;
    // The command-line library's type syntax stays out of it.
    for (const char* typeSyntax :
         {"FLOAT", "INT", "UINT", "TEXT", "[1 - 1000]", "N>=", "--headless PATH", "--check PATH"})
        EXPECT_EQ(p.out.find(typeSyntax), std::string::npos) << typeSyntax << " in:\n" << p.out;
}

TEST(CommandLine, VersionPrintsOneLine) {
    Parsed p = parse({"--version"});
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.out, std::string("wallclash ") + version() + "\n");
}

TEST(CommandLine, LevelsAreBuildIndexesOrAllAndPlayHeadless) {
    Parsed list = parse({"--autoplay", "--levels", "0,2,5", "--bot-skill", "0.25"});
    ASSERT_EQ(list.exitCode, std::nullopt) << list.err;
    EXPECT_EQ(list.options.levels, (std::vector<int>{0, 2, 5}));
    EXPECT_FALSE(list.options.allLevels);
    // No --headless was passed: giving --levels turns it on, while --autoplay alone, at the end of
    // this test, does not.
    EXPECT_TRUE(list.options.headless);
    EXPECT_FLOAT_EQ(list.options.botSkill, 0.25f);
    Parsed all = parse({"--autoplay", "--levels", "all", "--repeat", "2.5"});
    ASSERT_EQ(all.exitCode, std::nullopt) << all.err;
    // The word "all" sets a flag of its own instead of filling the list of levels.
    EXPECT_TRUE(all.options.allLevels);
    EXPECT_EQ(all.options.repeatMinutes, 2.5);
    // The bot alone plays in a window when there is one.
    Parsed bot = parse({"--autoplay"});
    EXPECT_TRUE(bot.options.autoplay);
    EXPECT_FALSE(bot.options.headless);
}
