// What the game writes into the trace: each combo names its side, its kind of group, the group's index and its
// cells; shots, dummies, multipliers placed and paid, stickmen counts, level flags and screens each have their
// event with the fields a reader needs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/board_level.h"
#include "support/trace_reader.h"

namespace {

using boardtest::BoardLevel;
using boardtest::BoardOptions;
using testing_support::eventsOf;
using testing_support::TraceEvent;

/// A board level whose world traces into a file of its own.
struct TracedBoard {
    explicit TracedBoard(const std::string& name, BoardOptions o = {}) : board(o) {
        path = ::testing::TempDir() + "trace_events_" + name + ".jsonl";
        std::string error;
        EXPECT_TRUE(board.world.openTrace(path, error)) << error;
    }
    std::vector<TraceEvent> events() {
        board.world.trace().flush();
        return testing_support::readTrace(path);
    }
    /// "kind field=value ..." for each event of a kind, with the listed fields.
    std::vector<std::string> describe(const std::string& kind, const std::vector<std::string>& fields) {
        std::vector<std::string> out;
        for (const TraceEvent& e : eventsOf(events(), kind)) {
            std::string line;
            for (const std::string& f : fields) line += (line.empty() ? "" : " ") + f + "=" + e[f];
            out.push_back(line);
        }
        return out;
    }
    BoardLevel board;
    std::string path;
};

TEST(TraceEvents, EachComboNamesItsSideGroupIndexAndCells) {
    struct Case {
        std::vector<int> cells;
        const char* tag;
        const char* combo;
    } cases[] = {
        {{0, 1, 2}, "Friendly", "side=friendly group=line index=0 cells=[0,1,2]"},
        {{6, 7, 8}, "Enemy", "side=enemy group=line index=2 cells=[6,7,8]"},
        {{1, 4, 7}, "Friendly", "side=friendly group=row index=1 cells=[1,4,7]"},
        {{0, 4, 8}, "Enemy", "side=enemy group=diagonal index=0 cells=[0,4,8]"},
        {{2, 4, 6}, "Friendly", "side=friendly group=diagonal index=1 cells=[2,4,6]"},
    };
    for (const Case& c : cases) {
        TracedBoard t(std::string("combo_") + c.combo[5]);
        t.board.paintCells(c.cells, c.tag);
        EXPECT_THAT(t.describe("combo", {"side", "group", "index", "cells"}), ::testing::ElementsAre(c.combo))
            << c.combo;
        std::vector<std::string> paints, stickmen;
        const std::string side = c.tag == std::string("Friendly") ? "friendly" : "enemy";
        for (int i : c.cells) {
            paints.push_back("cell=" + std::to_string(i) + " side=" + side + " by=shape was=blank");
            stickmen.push_back("cell=" + std::to_string(i) + " side=" + side + " count=1");
        }
        EXPECT_THAT(t.describe("paint", {"cell", "side", "by", "was"}), ::testing::UnorderedElementsAreArray(paints));
        EXPECT_EQ(t.describe("stickmen", {"cell", "side", "count"}), stickmen);
    }
}

TEST(TraceEvents, AMultiplierIsTracedWhereItIsPlacedAndWhenItPays) {
    BoardOptions o;
    o.multipliers = 1;
    o.started = false;
    TracedBoard t("multiplier", o);
    t.board.start();
    t.board.world.step(1);
    const auto placed = eventsOf(t.events(), "multiplier_placed");
    ASSERT_EQ(placed.size(), 1u);
    const int cell = std::stoi(placed[0]["cell"]);
    const std::string amount = placed[0]["amount"];
    EXPECT_EQ(t.board.cell(cell).multiplyAmount, std::stoi(amount));

    // Pay the line through that cell.
    const int line = cell / 3;
    t.board.paintCells({line * 3, line * 3 + 1, line * 3 + 2}, "Friendly");
    EXPECT_THAT(t.describe("multiplier_paid", {"side", "cell", "amount"}),
                ::testing::ElementsAre("side=friendly cell=" + std::to_string(cell) + " amount=" + amount));
    EXPECT_THAT(t.describe("stickmen", {"cell", "count"}),
                ::testing::Contains("cell=" + std::to_string(cell) + " count=" + amount));
}

TEST(TraceEvents, AShotRepaintingACellKnocksOffItsDummy) {
    BoardOptions o;
    o.ticTacToe = true;
    TracedBoard t("shot", o);
    t.board.placeShot(4, true, {0, 0, 1});
    t.board.world.step(2);
    t.board.placeShot(4, false, {0, 0, 1});
    t.board.world.step(2);
    EXPECT_THAT(
        t.describe("paint", {"cell", "side", "by", "was"}),
        ::testing::ElementsAre("cell=4 side=friendly by=shot was=blank", "cell=4 side=enemy by=shot was=friendly"));
    EXPECT_THAT(t.describe("dummy", {"cell", "side"}), ::testing::ElementsAre("cell=4 side=friendly"));
}

TEST(TraceEvents, LevelFlagsAndScreensAreTracedOnceWhenTheyChange) {
    BoardOptions o;
    o.started = false;
    TracedBoard t("flags", o);
    t.board.start();
    t.board.world.step(2);
    t.board.level->LevelFailed = true;  // what the friendly turret does when it falls
    t.board.level->LevelEnded = true;
    t.board.world.step(3);  // the lose screen is asserted on every frame, traced once
    EXPECT_THAT(
        t.describe("level", {"flag", "set"}),
        ::testing::ElementsAre("flag=LevelStarted set=true", "flag=LevelFailed set=true", "flag=LevelEnded set=true"));
    EXPECT_THAT(t.describe("screen", {"name", "shown"}),
                ::testing::ElementsAre("name=StartScreen shown=false", "name=LoseScreen shown=true"));
}

}  // namespace
