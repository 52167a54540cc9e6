// The settings screen played by the real program on the first shipped level, with scripted input: what it stores
// survives into the next run (headless, and a window under Xvfb for fullscreen), the keyboard alone reaches every
// control of the start, settings and pause screens, and the level stands still while the settings are up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/trace_reader.h"

namespace {

using testing_support::eventsOf;
using testing_support::readTrace;
using testing_support::TraceEvent;

struct GameRun {
    testing_support::ProgramRun program;
    std::vector<TraceEvent> trace;
};

/// Runs scene 0 of the shipped build for `frames` frames with `script` as its input and `settings` as its store.
GameRun play(const std::string& name, const std::string& script, const std::string& settings, int frames,
             std::vector<std::string> more = {"--headless"}) {
    const std::string scratch = ::testing::TempDir() + "settings_screen_" + name;
    std::ofstream(scratch + ".input") << script;
    std::vector<std::string> args{
        "--content", WALLCLASH_CONTENT_DIR, "--scene",    "0",      "--frames", std::to_string(frames),
        "--input",   scratch + ".input",    "--settings", settings, "--trace",  scratch + ".jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    GameRun run;
    const bool windowed = std::find(more.begin(), more.end(), "--headless") == more.end();
    run.program =
        windowed ? testing_support::runProgramInWindow(args, scratch) : testing_support::runProgram(args, scratch);
    run.trace = readTrace(scratch + ".jsonl");
    return run;
}

std::map<std::string, std::string> storedSettings(const std::string& path) {
    std::map<std::string, std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    return out;
}

/// One press of a key in one frame, as a script line pair.
std::string press(int frame, const std::string& key) {
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame) + " key up " + key + "\n";
}

/// Width and height from a PNG's header.
std::pair<int, int> pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
    return {be(16), be(20)};
}

void expectNoErrors(const GameRun& run) {
    EXPECT_EQ(run.program.exitCode, 0) << run.program.err;
    for (const TraceEvent& e : eventsOf(run.trace, "error"))
        ADD_FAILURE() << "frame " << e["frame"] << ": " << e["line"];
}

}  // namespace

TEST(SettingsScreen, VolumeEffectsPaletteAndFullscreenPersistIntoTheNextRun) {
    const std::string settings = ::testing::TempDir() + "settings_screen_persist.settings";
    std::remove(settings.c_str());
    // Run 1: taps (540 x 960 window) open the settings from the start screen and go back; buttons by name between.
    const GameRun first = play("persist_1",
                               "2 tap 435 902\n"  // SETTINGS on the start screen
                               "4 button VolumeDown\n5 button VolumeDown\n6 button EffectsToggle\n"
                               "7 button PaletteToggle\n8 button FullscreenToggle\n"
                               "10 tap 270 660\n",  // BACK
                               settings, 12);
    expectNoErrors(first);
    const auto stored = storedSettings(settings);
    EXPECT_EQ(stored.at("MasterVolume"), "60");
    EXPECT_EQ(stored.at("SoundEffects"), "0");
    EXPECT_EQ(stored.at("SidePalette"), "1");
    EXPECT_EQ(stored.at("Fullscreen"), "1");
    const auto palettes = eventsOf(first.trace, "palette");
    ASSERT_EQ(palettes.size(), 2u);  // the stored standard one at the start, then the switch
    EXPECT_EQ(palettes[1]["name"], "colour-blind");
    std::vector<std::string> screens;
    for (const TraceEvent& e : eventsOf(first.trace, "screen"))
        if (e["frame"] != "0") screens.push_back(e["frame"] + ":" + e["name"] + "=" + e["shown"]);
    EXPECT_EQ(screens, (std::vector<std::string>{"1:StartScreen=true", "2:StartScreen=false", "2:SettingsScreen=true",
                                                 "10:StartScreen=true", "10:SettingsScreen=false"}));

    // Run 2 starts in the colour-blind palette and its menu goes on from the stored volume.
    const GameRun second = play("persist_2", "2 button Settings\n3 button VolumeUp\n", settings, 4);
    expectNoErrors(second);
    const auto startPalette = eventsOf(second.trace, "palette");
    ASSERT_FALSE(startPalette.empty());
    EXPECT_EQ(startPalette[0]["name"], "colour-blind");
    EXPECT_EQ(startPalette[0]["frame"], "0") << "the palette comes with the scene, before the first frame";
    const auto writes = eventsOf(second.trace, "settings");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["key"], "MasterVolume");
    EXPECT_EQ(writes[0]["value"], "70");

    // Run 3, in a window: it opens fullscreen (the whole virtual display), and F11 takes it back and stores that.
    const std::string shot = ::testing::TempDir() + "settings_screen_fullscreen.png";
    const GameRun window = play("persist_3", press(2, "f11"), settings, 4, {"--screenshot", shot});
    if (window.program.exitCode == -1) GTEST_SKIP() << "no xvfb-run";
    expectNoErrors(window);
    std::vector<std::string> fullscreen;
    for (const TraceEvent& e : eventsOf(window.trace, "fullscreen")) fullscreen.push_back(e["frame"] + ":" + e["on"]);
    EXPECT_EQ(fullscreen, (std::vector<std::string>{"0:true", "2:false"}));
    EXPECT_EQ(storedSettings(settings).at("Fullscreen"), "0");
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{540, 960})) << "F11 did not give the window back";
    std::ofstream(settings + ".fs") << "Fullscreen=1\n";
    const GameRun shotRun = play("persist_4", "", settings + ".fs", 3, {"--screenshot", shot});
    expectNoErrors(shotRun);
    EXPECT_EQ(pngSize(shot), (std::pair<int, int>{1280, 1024})) << "the window did not fill the display";
}

TEST(SettingsScreen, TheKeyboardAloneReachesEveryControlAndTheLevelWaitsMeanwhile) {
    const std::string settings = ::testing::TempDir() + "settings_screen_keys.settings";
    std::remove(settings.c_str());
    // PLAY, then back round to SETTINGS (past LEVELS), open them.
    std::string script = press(2, "tab") + press(3, "up") + press(4, "enter");
    for (int f = 6; f <= 12; ++f) script += press(f, "tab");  // all six controls, and round
    script += press(13, "up") + press(14, "up");              // and back round
    script += press(15, "down") + press(16, "down") + press(17, "down") + press(18, "enter");  // effects off
    script += press(19, "escape");  // back to the start screen
    script += press(21, "enter");   // the focus is on PLAY again
    script += press(100, "escape") + press(101, "tab") + press(102, "tab") + press(103, "enter");  // pause; settings
    script += press(200, "right") + press(201, "enter");    // volume up, long after
    script += press(300, "escape") + press(302, "escape");  // back to the pause; go on
    const GameRun run = play("keys", script, settings, 400);
    expectNoErrors(run);

    std::vector<std::string> focus;
    for (const TraceEvent& e : eventsOf(run.trace, "focus")) focus.push_back(e["frame"] + ":" + e["name"]);
    EXPECT_EQ(focus, (std::vector<std::string>{"2:Play",          "3:Settings",  // the start screen
                                               "5:VolumeDown",    "6:VolumeUp",         "7:EffectsToggle",
                                               "8:PaletteToggle", "9:FullscreenToggle", "10:Back",
                                               "11:VolumeDown",   "12:VolumeUp",        "13:VolumeDown",
                                               "14:Back",  // wraps both ways
                                               "15:VolumeDown",   "16:VolumeUp",        "17:EffectsToggle",
                                               "20:Play",  // handed on once the screen closed
                                               "100:Resume",      "101:Restart",        "102:Settings",
                                               "104:VolumeDown",  "200:VolumeUp",       "301:Resume"}));
    const auto stored = storedSettings(settings);
    EXPECT_EQ(stored.at("SoundEffects"), "0");
    EXPECT_EQ(stored.at("MasterVolume"), "90");

    std::vector<std::string> screens;
    for (const TraceEvent& e : eventsOf(run.trace, "screen"))
        if (e["frame"] != "0" && e["frame"] != "1") screens.push_back(e["frame"] + ":" + e["name"] + "=" + e["shown"]);
    EXPECT_EQ(screens,
              (std::vector<std::string>{"4:StartScreen=false", "4:SettingsScreen=true", "19:StartScreen=true",
                                        "19:SettingsScreen=false", "21:StartScreen=false",  // PLAY
                                        "100:PauseScreen=true", "103:SettingsScreen=true", "103:PauseScreen=false",
                                        "300:SettingsScreen=false", "300:PauseScreen=true", "302:PauseScreen=false"}));

    // The level stands still from the pause to its end, through the settings, and goes on after.
    double pausedAt = -1;
    bool movedAfter = false;
    for (const TraceEvent& e : run.trace) {
        const int frame = std::stoi(e["frame"]);
        const double t = std::stod(e["t"]);
        if (frame == 100 && pausedAt < 0) pausedAt = t;
        if (frame > 100 && frame <= 302) {
            EXPECT_EQ(t, pausedAt) << e.kind() << " in frame " << frame;
        }
        if (frame > 303 && t > pausedAt) movedAfter = true;
    }
    EXPECT_GE(pausedAt, 0);
    EXPECT_TRUE(movedAfter);
}
