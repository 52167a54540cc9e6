// The `wallclash` command line, parsed with CLI11.
#include "host/app/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>

namespace host::app {

namespace {
// CLI11's own range checks print the whole double range; these say what is wanted in plain words.
CLI::Validator wholeNumberFrom(long long min) {
    return CLI::Validator(
        [min](std::string& v) -> std::string {
            long long n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < min || n > 2147483647)
                return "expected a whole number of at least " + std::to_string(min) + ", got '" + v + "'";
            return "";
        },
        "N>=" + std::to_string(min));
}
}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Wall Clash: paint the wall, drop stickmen, storm the enemy turret."};
    cli.add_flag("--headless", o.headless, "Run without a window and print what happened");
    int frames = 0;
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames")->check(wholeNumberFrom(1));
    cli.add_option("--seed", o.seed, "Seed of the random generator");
    cli.add_option("--fps", o.fps, "Headless frames per second (each frame advances 1/F s)")
        ->check(CLI::Range(1.0f, 1000.0f));
    cli.add_option("--settings", o.settingsPath, "Settings file to read and write");
    cli.add_option("--scene", o.scene, "Build index of the scene to open")->check(wholeNumberFrom(0));
    cli.add_option("--scene-file", o.sceneFile, "Open a scene file outside the build");
    cli.add_flag("--check", o.check, "Check every scene and template, print every error, exit 1 if any");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (use with --frames)");
    std::string window;
    auto* windowOpt = cli.add_option("--window", window, "Window size WIDTHxHEIGHT (default 540x960)");
    cli.add_option("--content", o.contentDir, "Content folder (default: the game's own)");
    cli.add_option("--trace", o.tracePath, "Write every game event as one JSON line to PATH");
    cli.add_option("--input", o.inputPath, "Play the input script PATH (keys, axes, taps, drags, buttons by frame)");
    cli.add_option("--record", o.recordPath, "Record the window's input as a script to PATH");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", cli.help().c_str());
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "wallclash: %s\n", e.what());
        return 2;
    }
    if (framesOpt->count()) o.frames = frames;
    if (windowOpt->count()) {
        int w = 0, h = 0;
        char x = 0, extra = 0;
        if (std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 16384 || h > 16384) {
            std::fprintf(stderr, "wallclash: --window: expected WIDTHxHEIGHT, each 64..16384, got '%s'\n",
                         window.c_str());
            return 2;
        }
        o.windowWidth = w;
        o.windowHeight = h;
        o.windowSizeGiven = true;
    }
    return std::nullopt;
}

}  // namespace host::app
