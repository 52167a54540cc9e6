// The tic-tac-toe fixture (tests/fixtures/tictactoe) through the frame loop: both turrets fire at the wall on
// their timers, a struck cell takes the shooter's side and a later shot of the other side takes it over, knocking
// a dummy off; shots end in the cells they strike.
#include <gtest/gtest.h>

#include <string>

#include "board/cell.h"
#include "board/wall.h"
#include "game_components.h"
#include "host/content/content.h"
#include "host/core/world.h"

namespace {

class TicTacToeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::registerAllComponents();
        world.setSceneSource(host::content::makeBuildSource(WALLCLASH_FIXTURES_DIR "/tictactoe"));
        ASSERT_TRUE(world.loadScene(0)) << (world.errors().empty() ? "" : world.errors().front());
    }
    void runUntil(double seconds) {
        while (world.time().time + 1e-4 < seconds) world.step();
    }
    std::string paint(int index) {
        const game::Cell& c = *world.scene().findPath("Wall")->find<game::Wall>()->Cells.at(index);
        return !c.colored ? "blank" : c.friendly ? "friendly" : "enemy";
    }
    int live(const std::string& name) {
        int n = 0;
        for (auto& e : world.scene().roots()) n += e->name() == name && !e->destroyed();
        return n;
    }

    host::TestWorld world;
};

TEST_F(TicTacToeFixture, TurretsPaintTheCellsTheirShotsStrike) {
    // The level starts at 1 s. The blue turret fires at its mark on cell 0 at 1.5 s and 2.7 s (struck at 2.2 s
    // and 3.2 s), the red one at its touring mark, which rests on cell 0 from 1.65 s to 3.15 s, at 2.2 s (struck
    // at 2.95 s).
    runUntil(2.6);
    EXPECT_EQ(paint(0), "friendly");
    EXPECT_EQ(live("DummyStickman"), 0);
    runUntil(3.05);
    EXPECT_EQ(paint(0), "enemy");
    EXPECT_EQ(live("DummyStickman"), 1);  // the blue stickman knocked off

    runUntil(30);
    int friendly = 0, enemy = 0;
    for (int i = 0; i < 9; ++i) {
        friendly += paint(i) == "friendly";
        enemy += paint(i) == "enemy";
    }
    EXPECT_GE(friendly, 1);
    EXPECT_GE(enemy, 1);
    EXPECT_LE(live("ShotStickman"), 2);  // only shots still in flight
    EXPECT_TRUE(world.errors().empty()) << world.errors().front();
}

}  // namespace
