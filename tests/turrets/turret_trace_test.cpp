// What a turret writes into the trace: one turret_shot event per shot, naming the side and whether a shot
// stickman flew (tic-tac-toe) or only the barrel kicked (classic).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/trace_reader.h"
#include "support/turret_level.h"

using turrettest::LevelText;
using turrettest::TurretLevel;

namespace {

std::vector<std::string> shotEvents(TurretLevel& t, const std::string& path) {
    t.world.trace().flush();
    std::vector<std::string> out;
    for (const testing_support::TraceEvent& e :
         testing_support::eventsOf(testing_support::readTrace(path), "turret_shot"))
        out.push_back(e["side"] + " " + e["kind"]);
    return out;
}

TEST(TurretTrace, EveryShotNamesItsSideAndKind) {
    struct Case {
        const char* name;
        bool friendly;
        bool shootStickmen;
        const char* event;
    } cases[] = {{"friendly_stickman", true, true, "friendly stickman"},
                 {"enemy_stickman", false, true, "enemy stickman"},
                 {"classic_barrel", true, false, "friendly barrel"}};
    for (const Case& c : cases) {
        LevelText text;
        text.turret["Friendly"] = c.friendly ? "true" : "false";
        text.turret["ShootStickmen"] = c.shootStickmen ? "true" : "false";
        TurretLevel t(text);
        ASSERT_TRUE(t.loaded) << t.errorLines.front();
        const std::string path = ::testing::TempDir() + "turret_trace_" + c.name + ".jsonl";
        std::string error;
        ASSERT_TRUE(t.world.openTrace(path, error)) << error;
        t.world.step();
        t.level().StartLevel();
        t.runUntil(1.8f);    // timed shots at 0.55 s and 1.55 s in the tic-tac-toe variant
        t.turret().Shoot();  // and one asked for by the shape spawner
        const int expected = c.shootStickmen ? 3 : 1;
        EXPECT_THAT(shotEvents(t, path), ::testing::ElementsAreArray(std::vector<std::string>(expected, c.event)))
            << c.name;
    }
}

}  // namespace
