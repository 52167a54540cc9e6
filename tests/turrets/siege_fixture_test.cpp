// The turrets fixture (tests/fixtures/turrets) through the frame loop, real fighting stickmen and real trigger
// contacts: the enemies that survive their fights line up in the player's turret's damage zone, every tick takes
// one hit point per attacker, the blocks crumble as each threshold passes, and the turret falls once, losing the
// level, leaving its debris and showing the lose screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/register.h"
#include "game_components.h"
#include "host/content/content.h"
#include "host/core/world.h"
#include "level/level_manager.h"
#include "support/trace_reader.h"

namespace {

using testing_support::eventsOf;
using testing_support::TraceEvent;

TEST(SiegeFixture, AttackersBringThePlayersTurretDownBlockByBlock) {
    game::registerFixtureComponents();  // the fixture starts with a TestLevelStart
    host::TestWorld world;
    const std::string tracePath = ::testing::TempDir() + "siege_fixture.jsonl";
    std::string error;
    ASSERT_TRUE(world.openTrace(tracePath, error)) << error;
    world.setSceneSource(host::content::makeBuildSource(WALLCLASH_FIXTURES_DIR "/turrets"));
    ASSERT_TRUE(world.loadScene(0)) << (world.errors().empty() ? "" : world.errors().front());
    auto fallen = [&] { return world.scene().findPath("FriendlyTurret") == nullptr; };
    for (int frame = 0; frame < 60 * 60 && !fallen(); ++frame) world.step();
    ASSERT_TRUE(fallen()) << "the player's turret still stands after a minute";
    world.step(30);
    world.trace().flush();
    const std::vector<TraceEvent> events = testing_support::readTrace(tracePath);

    // Ticks: one hit point per attacker, never more attackers than the six enemies that outlive the fights.
    int hp = 100, most = 0;
    std::vector<int> hpAfterTick;
    for (const TraceEvent& e : eventsOf(events, "damage_tick")) {
        if (e["side"] != "friendly") continue;
        const int count = std::stoi(e["count"]);
        most = std::max(most, count);
        hp -= count;
        EXPECT_EQ(std::stoi(e["hp"]), hp);
        hpAfterTick.push_back(hp);
    }
    EXPECT_GE(most, 4);
    EXPECT_LE(most, 6);

    // Blocks: the last listed first, each right after the tick that took the hit points past its threshold.
    const std::vector<TraceEvent> crumbles = eventsOf(events, "block_crumbled");
    ASSERT_EQ(crumbles.size(), 4u);
    const int thresholds[] = {75, 50, 25, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(crumbles[i]["side"], "friendly");
        EXPECT_EQ(crumbles[i]["block"], "Block " + std::to_string(3 - i));
        const int at = std::stoi(crumbles[i]["hp"]);
        EXPECT_LE(at, thresholds[i]);
        const auto tick = std::find(hpAfterTick.begin(), hpAfterTick.end(), at);
        ASSERT_NE(tick, hpAfterTick.end());
        if (tick != hpAfterTick.begin()) {
            EXPECT_GT(*(tick - 1), thresholds[i]) << "a tick late";
        }
    }

    // The fall: once, deciding the level; the enemy turret stands.
    const std::vector<TraceEvent> falls = eventsOf(events, "turret_fallen");
    ASSERT_EQ(falls.size(), 1u);
    EXPECT_EQ(falls[0]["side"], "friendly");
    EXPECT_EQ(falls[0]["decided"], "true");
    const std::vector<TraceEvent> outcome = eventsOf(events, "level_outcome");
    ASSERT_EQ(outcome.size(), 1u);
    EXPECT_EQ(outcome[0]["result"], "lost");
    const game::LevelManager& level = *world.scene().findPath("Main Camera")->find<game::LevelManager>();
    EXPECT_TRUE(level.LevelFailed);
    EXPECT_FALSE(level.LevelCompleted);
    EXPECT_NE(world.scene().findPath("EnemyTurret"), nullptr);
    EXPECT_NE(world.scene().findPath("TurretDebris"), nullptr);
    bool loseShown = false;
    for (const TraceEvent& e : eventsOf(events, "screen"))
        loseShown = loseShown || (e["name"] == "Lose" && e["shown"] == "true");
    EXPECT_TRUE(loseShown);
    EXPECT_TRUE(world.errors().empty()) << world.errors().front();
}

}  // namespace
