// The `wallclash` command line: the options, their defaults and how bad values are reported.
#pragma once

#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace host::app {

struct Options {
    bool headless = false;      ///< Run without a window even when a display is there.
    std::optional<int> frames;  ///< Stop after this many frames (headless default: 600).
    std::uint64_t seed = 1;     ///< Seed of the game's random generator.
    float fps = 60;             ///< Headless frame rate: each frame advances 1/fps seconds.
    std::string settingsPath;   ///< Settings file; empty: the per-user default.
    int scene = 0;              ///< Build index of the first scene.
    bool sceneGiven = false;    ///< --scene was given: open that scene, not the one the game resumes at.
    std::string sceneFile;      ///< A scene file outside the build (a fixture).
    bool check = false;         ///< Check all content and exit.
    bool traceEvents = false;   ///< Print the trace event table (Markdown) and exit.
    std::string screenshot;     ///< Write a PNG of the last frame here.
    int windowWidth = 540;      ///< Window size in pixels (portrait).
    int windowHeight = 960;
    bool windowSizeGiven = false;
    std::string contentDir;  ///< Content folder; empty: the one the program was built with.
    /// A development run (--dev, --content or --scene-file): F5 reloads the scene from disk.
    bool dev = false;
    std::string tracePath;   ///< Write the event trace (JSON lines) here.
    std::string inputPath;   ///< Play this input script.
    std::string recordPath;  ///< Record the window's input as a script here.

    /// Headless: render the run's sound into this 16-bit WAV file.
    std::string audioOutPath;
    bool autoplay = false;     ///< A bot plays the player's side through the joystick axes and Return.
    float botSkill = 1;        ///< The bot's skill, 0..1: lower reacts later and aims worse.
    bool botIdle = false;      ///< The bot presses the screens' buttons and never steers.
    bool autoplayRed = false;  ///< A second bot steers the red ghost of a level two people play.
    float botSkillRed = 1;     ///< That bot's skill, 0..1.
    /// --level N / --levels LIST: build indexes to play to their end with the bot, headless, in this order.
    std::vector<int> levels;
    bool allLevels = false;      ///< --levels all: every scene of the build.
    float levelTimeLimit = 600;  ///< Game seconds a level may last before it is reported as a timeout.
    /// --repeat M: play the levels again and again (the seed one higher each round) for M minutes of wall clock.
    std::optional<double> repeatMinutes;
};

/// The program's version, as `--version` prints it.
const char* version();

/// Parses the command line. Returns an exit code when the program should stop now: 0 after --help or --version
/// (printed to `out`), 2 for a bad argument (one line naming the option, what it expected and what it got, to
/// `err`); nothing to go on.
std::optional<int> parseOptions(int argc, char** argv, Options& options, std::ostream& out = std::cout,
                                std::ostream& err = std::cerr);

}  // namespace host::app
