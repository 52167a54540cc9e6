// Versus arenas, two players on one screen: each player's input steers only their own ghost, through the real
// input feed and frame loop; a shipped arena played headless by the two players' scripts ends in either side's
// win (named by the end screen and counted in the settings store) and replays to the same trace; and the red bot
// steers the red ghost to a win over a blue player who never moves.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game_components.h"
#include "host/app/input_script.h"
#include "host/content/build_source.h"
#include "host/core/world.h"
#include "level/level_manager.h"
#include "support/program.h"
#include "support/trace_reader.h"

namespace {

using testing_support::ProgramRun;
using testing_support::readWholeFile;
using testing_support::runProgram;

/// The build index of `scene` ("scenes/versus-4") in the shipped build list.
int buildIndexOf(const std::string& scene) {
    std::istringstream build(readWholeFile(std::string(WALLCLASH_CONTENT_DIR) + "/build.yaml"));
    std::string line;
    int index = 0;
    bool inList = false;
    while (std::getline(build, line)) {
        if (line == "scenes:") inList = true;
        if (!inList || line.rfind("  - ", 0) != 0) continue;
        if (line.substr(4) == scene) return index;
        ++index;
    }
    ADD_FAILURE() << scene << " is not in the build";
    return 0;
}

struct Moved {
    bool blue;
    bool red;
};

/// Plays `script` (after PLAY) in the free-movement arena ("Free hand") and says which ghosts it moved.
Moved play(const std::string& script) {
    game::registerAllComponents();
    host::TestWorld world;
    world.setSceneSource(std::make_unique<host::content::BuildSource>(WALLCLASH_CONTENT_DIR));
    std::vector<host::app::InputEvent> events;
    std::string error;
    EXPECT_TRUE(host::app::parseInputScript("2 key down enter\n3 key up enter\n" + script, "s", events, error))
        << error;
    host::app::ScriptedInput input(std::move(events), {540, 960});
    world.setFrameDriver(&input);
    EXPECT_TRUE(world.loadScene(buildIndexOf("scenes/versus-3")));
    world.step(9);
    const game::LevelManager& level = *world.scene().mainCamera()->getComponent<game::LevelManager>();
    EXPECT_TRUE(level.LevelStarted);
    const host::Vec3 blue = level.Ghost->position(), red = level.EnemyGhost->position();
    world.step(50);
    world.setFrameDriver(nullptr);
    EXPECT_EQ(world.errors(), std::vector<std::string>());
    return {host::distance(blue, level.Ghost->position()) > 0.1f,
            host::distance(red, level.EnemyGhost->position()) > 0.1f};
}

TEST(Versus, EachPlayersInputSteersOnlyTheirOwnGhost) {
    // Window 540 x 960: the upper half is red's stick, the lower half blue's; a second finger may hold either.
    const struct {
        const char* what;
        const char* script;
        bool blue, red;
    } cases[] = {
        // Blue starts in the top left corner, red in the top right: each is pushed towards the middle.
        {"S and A", "10 key down s\n10 key down a\n40 key up s\n40 key up a\n", false, true},
        {"the second gamepad", "10 axes2 -0.8 -0.5\n40 axes2 0 0\n", false, true},
        {"a finger in the upper half", "10 drag 270 200 370 150 30\n", false, true},
        {"a second finger in the upper half", "10 drag2 270 200 370 150 30\n", false, true},
        {"the arrow keys", "10 key down down\n10 key down right\n40 key up down\n40 key up right\n", true, false},
        {"the first gamepad", "10 axes 0.8 -0.5\n40 axes 0 0\n", true, false},
        {"a finger in the lower half", "10 drag 270 800 370 850 30\n", true, false},
        {"one finger in each half", "10 drag 270 800 370 850 30\n12 drag2 270 200 370 150 30\n", true, true},
        // The pause button sits in red's half (top right); a press on it is the button's, whichever finger.
        {"a second finger from the pause button", "10 drag2 489 50 539 10 30\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Moved moved = play(c.script);
        EXPECT_EQ(moved.blue, c.blue);
        EXPECT_EQ(moved.red, c.red);
    }
}

/// A copy of the first arena with one shape, a row of three, and weak turrets: a ghost on the middle cell fills
/// its row or column with every shape, one left in its corner never fills a line.
std::string shortArena() {
    const std::string scene = readWholeFile(std::string(WALLCLASH_CONTENT_DIR) + "/scenes/versus-1.yaml");
    std::string arena = std::regex_replace(scene, std::regex(R"(Shapes: \[[^\]]*\])"), "Shapes: [templates/shape-i3]");
    arena = std::regex_replace(arena, std::regex(R"(HP: \d+)"), "HP: 12");
    const std::string path = ::testing::TempDir() + "versus_arena.yaml";
    std::ofstream(path) << arena;
    return path;
}

struct Match {
    ProgramRun run;
    std::vector<testing_support::TraceEvent> trace;
    std::string settings;
};

/// Blue's script and red's script together (a script is sorted by frame), from PLAY on.
Match playMatch(const std::string& name, const std::string& blue, const std::string& red) {
    const std::string scratch = ::testing::TempDir() + "versus_" + name;
    std::ofstream(scratch + ".input") << "2 key down enter\n3 key up enter\n" << blue << red;
    std::remove((scratch + ".settings").c_str());
    Match m;
    m.run = runProgram(
        {"--headless", "--content", WALLCLASH_CONTENT_DIR, "--scene-file", shortArena(), "--input", scratch + ".input",
         "--frames", "2400", "--trace", scratch + ".jsonl", "--settings", scratch + ".settings"},
        scratch);
    m.trace = testing_support::readTrace(scratch + ".jsonl");
    m.settings = readWholeFile(scratch + ".settings");
    return m;
}

// Each ghost starts in a top corner; a few frames of the stick carry it to the middle cell, whose pull holds it.
const char* kBlueToMiddle = "10 key down down\n10 key down right\n22 key up down\n22 key up right\n";
const char* kRedToMiddle = "10 key down s\n10 key down a\n22 key up s\n22 key up a\n";

/// The side whose turret fell ("friendly" or "enemy"), "" if none did; and the end screen shown.
std::string winner(const Match& m, std::string& screen) {
    std::string won;
    for (const auto& e : m.trace) {
        if (e.kind() == "level" && e["set"] == "true" && e["flag"] == "LevelCompleted") won = "blue";
        if (e.kind() == "level" && e["set"] == "true" && e["flag"] == "LevelFailed") won = "red";
        if (e.kind() == "screen" && e["shown"] == "true" && (e["name"] == "WinScreen" || e["name"] == "LoseScreen"))
            screen = e["name"];
    }
    return won;
}

TEST(Versus, TwoScriptsPlayAnArenaToEitherSidesWinAndTheSettingsCountIt) {
    const struct {
        const char* name;
        const char* blue;
        const char* red;
        const char* won;
        const char* screen;
        const char* counted;
    } cases[] = {
        {"blue_to_middle", kBlueToMiddle, "", "blue", "WinScreen", "VersusBlueWins0=1"},
        {"red_to_middle", "", kRedToMiddle, "red", "LoseScreen", "VersusRedWins0=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Match m = playMatch(c.name, c.blue, c.red);
        ASSERT_EQ(m.run.exitCode, 0) << m.run.err;
        EXPECT_EQ(m.run.err, "");
        std::string screen;
        EXPECT_EQ(winner(m, screen), c.won);
        EXPECT_EQ(screen, c.screen);
        EXPECT_NE(m.settings.find(c.counted), std::string::npos) << m.settings;
        EXPECT_EQ(m.settings.find("LevelNumber"), std::string::npos) << "a versus win is no campaign level";
        // The side in the middle filled lines and won; the one left in its corner filled none.
        int combos[2] = {0, 0};
        for (const auto& e : testing_support::eventsOf(m.trace, "combo")) ++combos[e["side"] == "friendly" ? 0 : 1];
        EXPECT_GT(combos[std::string(c.won) == "blue" ? 0 : 1], 0);
        EXPECT_EQ(combos[std::string(c.won) == "blue" ? 1 : 0], 0);
    }
}

TEST(Versus, TheSameSeedAndScriptsGiveTheSameTrace) {
    const Match a = playMatch("same_a", kBlueToMiddle, "20 key down s\n50 key up s\n");
    const Match b = playMatch("same_b", kBlueToMiddle, "20 key down s\n50 key up s\n");
    ASSERT_FALSE(a.trace.empty());
    EXPECT_EQ(readWholeFile(::testing::TempDir() + "versus_same_a.jsonl"),
              readWholeFile(::testing::TempDir() + "versus_same_b.jsonl"));
}

TEST(Versus, TheRedBotBeatsABluePlayerWhoNeverSteers) {
    // --bot-idle keeps the blue bot to the start button. Left in their corners neither ghost ever fills a line, so
    // without --autoplay-red the match runs out of time; with it red wins.
    const std::string level = std::to_string(buildIndexOf("scenes/versus-2"));
    for (bool redBot : {true, false}) {
        SCOPED_TRACE(redBot ? "the red bot" : "no red bot");
        std::vector<std::string> args{
            "--headless", "--content", WALLCLASH_CONTENT_DIR, "--autoplay", "--bot-idle", "--level", level,
            "--seed",     "1",         "--level-time-limit",  "150"};
        if (redBot) args.push_back("--autoplay-red");
        const ProgramRun run = runProgram(args, ::testing::TempDir() + "versus_red_bot");
        EXPECT_EQ(run.exitCode, redBot ? 0 : 1) << run.err;
        EXPECT_NE(run.out.find(redBot ? "outcome=lost" : "outcome=timeout"), std::string::npos) << run.out;
    }
}

}  // namespace
