// The tic-tac-toe fixture (tests/fixtures/tictactoe) through the frame loop: both turrets fire at the wall on
// their timers and at their side's launches, every struck cell takes the shooter's side and knocks the previous
// occupant off, shots end in the cells they strike, and the unattacked turrets tick and stand.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/cell.h"
#include "board/wall.h"
#include "fixtures/register.h"
#include "game_components.h"
#include "host/content/content.h"
#include "host/core/world.h"
#include "support/trace_reader.h"

namespace {

using testing_support::eventsOf;
using testing_support::TraceEvent;

class TicTacToeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerFixtureComponents();  // the fixture starts with a TestLevelStart
        std::string error;
        ASSERT_TRUE(world.openTrace(tracePath, error)) << error;
        world.setSceneSource(host::content::makeBuildSource(WALLCLASH_FIXTURES_DIR "/tictactoe"));
        ASSERT_TRUE(world.loadScene(0)) << (world.errors().empty() ? "" : world.errors().front());
    }
    std::vector<TraceEvent> trace() {
        world.trace().flush();
        return testing_support::readTrace(tracePath);
    }
    int live(const std::string& name) {
        int n = 0;
        for (auto& e : world.scene().roots()) n += e->name() == name && !e->destroyed();
        return n;
    }

    const std::string tracePath = ::testing::TempDir() + "tictactoe_fixture.jsonl";
    host::TestWorld world;
};

TEST_F(TicTacToeFixture, TurretsPaintTheCellsTheirShotsStrike) {
    world.step(60 * 30);  // 30 s; the level starts at 1 s
    const std::vector<TraceEvent> events = trace();

    // Timed shots: friendly from 1.5 s every 1.2 s, enemy from 2.2 s every 1.6 s; each launch adds one.
    std::map<std::string, int> shots, launches;
    for (const TraceEvent& e : eventsOf(events, "turret_shot")) {
        EXPECT_EQ(e["kind"], "stickman");
        ++shots[e["side"]];
    }
    for (const TraceEvent& e : eventsOf(events, "shape_launched")) ++launches[e["side"]];
    const int friendlyTimed = 1 + static_cast<int>((30 - 1.5) / 1.2),
              enemyTimed = 1 + static_cast<int>((30 - 2.2) / 1.6);
    EXPECT_GT(launches["friendly"], 0);
    EXPECT_GT(launches["enemy"], 0);
    EXPECT_NEAR(shots["friendly"], friendlyTimed + launches["friendly"], 1);
    EXPECT_NEAR(shots["enemy"], enemyTimed + launches["enemy"], 1);

    // Every cell a shot struck took the shooter's side; both sides struck some, and took cells from each other.
    std::map<std::string, int> paints, takeovers;
    for (const TraceEvent& e : eventsOf(events, "paint")) {
        EXPECT_EQ(e["by"], "shot");
        ++paints[e["side"]];
        if (e["was"] != "blank" && e["was"] != e["side"]) ++takeovers[e["side"]];
    }
    EXPECT_GT(paints["friendly"], 0);
    EXPECT_GT(paints["enemy"], 0);
    EXPECT_GT(takeovers["friendly"] + takeovers["enemy"], 0);
    EXPECT_FALSE(eventsOf(events, "dummy").empty());

    // Nobody attacks the turrets here: they tick every second without losing hit points, and both stand.
    std::map<std::string, int> ticks;
    for (const TraceEvent& e : eventsOf(events, "damage_tick")) {
        EXPECT_EQ(e["count"], "0");
        EXPECT_EQ(e["hp"], "100");
        ++ticks[e["side"]];
    }
    EXPECT_NEAR(ticks["friendly"], 29, 1);
    EXPECT_NEAR(ticks["enemy"], 29, 1);
    EXPECT_TRUE(eventsOf(events, "turret_fallen").empty());

    // Shots end in the cells they strike: only those in flight are left.
    EXPECT_LE(live("ShotStickman"), 3);
    EXPECT_TRUE(world.errors().empty()) << world.errors().front();
}

}  // namespace
