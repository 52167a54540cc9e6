// The shape spawner on the classic fixture: each side's launch timeline, what a launch gives the shape, the
// draws, the ghost showing the coming shape and the two status bars.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "classic_level.h"
#include "host/render/renderer.h"

namespace {

using shapestest::ClassicLevel;
using testing_support::TraceEvent;

constexpr double kFrame = 1.0 / 60.0;

double at(const TraceEvent& e) { return std::stod(e["t"]); }
int frameOf(const TraceEvent& e) { return std::stoi(e["frame"]); }

struct TimelineCase {
    const char* name;
    float initialFriendly, initialEnemy, spawnDelay;
};
std::ostream& operator<<(std::ostream& os, const TimelineCase& c) { return os << c.name; }

class LaunchTimeline : public ::testing::TestWithParam<TimelineCase> {};

// Per side: the first launch comes its initial delay after the level starts; after that a launch comes SpawnDelay
// after the side's previous landing, never while its previous shape flies; every landing draws the next shape
// at once; the side's turret fires at the launch.
TEST_P(LaunchTimeline, InitialDelayThenSpawnDelayAfterEachLanding) {
    const TimelineCase& c = GetParam();
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    game::ShapeSpawner& spawner = level.spawner();
    spawner.InitialFriendlySpawnDelay = c.initialFriendly;
    spawner.InitialEnemySpawnDelay = c.initialEnemy;
    spawner.SpawnDelay = c.spawnDelay;
    // The turrets outlast the run, so the level goes on launching (a fallen turret would end it).
    for (bool friendly : {true, false}) level.turret(friendly).HP = 100000;
    level.world.step(10);
    EXPECT_TRUE(level.events("shape_drawn").empty()) << "nothing is drawn before the level starts";
    EXPECT_EQ(level.turret(true).ShotCooldownStatusBar->fillAmount(), 1.0f);
    level.start();
    int mostInFlight = 0;
    for (int i = 0; i < 1500; ++i) {
        level.world.step(1);
        mostInFlight = std::max<int>(mostInFlight, static_cast<int>(level.shapes(true).size()));
        mostInFlight = std::max<int>(mostInFlight, static_cast<int>(level.shapes(false).size()));
    }
    EXPECT_EQ(mostInFlight, 1) << "each side has at most one shape in flight";
    EXPECT_EQ(level.turret(true).ShotCooldownStatusBar->fillAmount(), 0.0f) << "the friendly turret fired";
    EXPECT_EQ(level.turret(false).ShotCooldownStatusBar->fillAmount(), 0.0f) << "the enemy turret fired";

    for (bool friendly : {true, false}) {
        SCOPED_TRACE(friendly ? "friendly" : "enemy");
        const std::vector<TraceEvent> draws = level.sideEvents("shape_drawn", friendly);
        const std::vector<TraceEvent> launches = level.sideEvents("shape_launched", friendly);
        const std::vector<TraceEvent> landings = level.sideEvents("shape_landed", friendly);
        ASSERT_GE(landings.size(), 3u);
        const double started = at(draws.front());
        EXPECT_NEAR(at(launches.front()) - started, friendly ? c.initialFriendly : c.initialEnemy, kFrame);
        ASSERT_GE(launches.size(), landings.size());
        for (std::size_t k = 0; k < landings.size(); ++k) {
            EXPECT_LT(frameOf(launches[k]), frameOf(landings[k]));
            EXPECT_EQ(draws[k].fields.at("template"), launches[k].fields.at("template")) << "launch " << k;
            EXPECT_EQ(draws[k].fields.at("rotation"), launches[k].fields.at("rotation")) << "launch " << k;
            ASSERT_GT(draws.size(), k + 1);
            EXPECT_EQ(frameOf(draws[k + 1]), frameOf(landings[k])) << "the landing draws the next shape";
            if (k + 1 < launches.size()) {
                EXPECT_NEAR(at(launches[k + 1]) - at(landings[k]), c.spawnDelay, kFrame) << "after landing " << k;
            }
        }
    }
    EXPECT_TRUE(level.world.errors().empty()) << level.world.errors().front();
}

INSTANTIATE_TEST_SUITE_P(Delays, LaunchTimeline,
                         ::testing::Values(TimelineCase{"FixtureValues", 1, 2, 1.5f},
                                           TimelineCase{"EnemyAtOnceNoRepeatWait", 0.5f, 0, 0},
                                           TimelineCase{"LongRepeatWait", 2, 0.25f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first launch of each side comes even when the level ended during its initial wait; a repeat wait that
// runs out after the end launches nothing, so each side stops after its shape in flight lands.
TEST(LaunchAfterTheEnd, FirstLaunchStillComesRepeatsStop) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    level.start();
    level.world.step(10);
    level.level().LevelEnded = level.level().LevelFailed = true;
    level.world.step(900);
    for (bool friendly : {true, false}) {
        SCOPED_TRACE(friendly ? "friendly" : "enemy");
        EXPECT_EQ(level.sideEvents("shape_launched", friendly).size(), 1u);
        EXPECT_EQ(level.sideEvents("shape_landed", friendly).size(), 1u);
        EXPECT_EQ(level.sideEvents("shape_drawn", friendly).size(), 2u) << "the landing still draws and waits";
    }

    // Ending during a repeat wait: the wait runs out and nothing comes.
    ClassicLevel later;
    ASSERT_TRUE(later.loaded);
    later.start();
    later.stepUntil([&] { return later.sideEvents("shape_landed", true).size() == 1; }, 600);
    later.level().LevelEnded = later.level().LevelCompleted = true;
    later.world.step(600);
    EXPECT_EQ(later.sideEvents("shape_launched", true).size(), 1u);
}

// A launched shape, its root and every active descendant, carry the side's tag; every active renderer shows the
// side's material.
TEST(LaunchedShape, SideTagAndMaterialOnEveryActiveDescendant) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    level.start();
    for (bool friendly : {true, false}) {
        SCOPED_TRACE(friendly ? "friendly" : "enemy");
        level.stepUntil([&] { return !level.shapes(friendly).empty(); }, 300);
        ASSERT_EQ(level.shapes(friendly).size(), 1u);
        const host::Entity& root = level.shapes(friendly).front()->entity();
        const std::string tag = friendly ? "Friendly" : "Enemy";
        const host::MaterialRef side = friendly ? level.level().FriendlyMaterial : level.level().EnemyMaterial;
        EXPECT_EQ(root.tag(), tag);
        ASSERT_EQ(root.childCount(), 4u);
        for (const auto& block : root.children()) {
            EXPECT_EQ(block->tag(), tag) << block->name();
            EXPECT_EQ(block->find<host::Renderer>()->sharedMaterial(), side) << block->name();
        }
    }
}

}  // namespace

namespace {

// Every draw is one of the four quarter-turns about z, and all four come up; the launched entity has exactly
// the drawn rotation.
TEST(Draws, QuarterTurnsOnlyAndAllFour) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    level.spawner().SpawnDelay = 0;
    level.start();
    std::set<std::string> seen;
    std::set<std::string> templates;
    for (int i = 0; i < 2400; ++i) {
        level.world.step(1);
        for (bool friendly : {true, false})
            for (game::Shape* s : level.shapes(friendly)) {
                const int degrees = game::quarterTurnDegrees(s->entity().rotation());
                EXPECT_EQ(degrees % 90, 0);
                EXPECT_LT(host::distance(s->entity().rotation() * host::Vec3(1, 0, 0),
                                         host::eulerDegrees(0, 0, static_cast<float>(degrees)) * host::Vec3(1, 0, 0)),
                          1e-5f);
            }
    }
    for (const TraceEvent& e : level.events("shape_drawn")) {
        seen.insert(e["rotation"]);
        templates.insert(e["template"]);
    }
    EXPECT_THAT(seen, ::testing::ElementsAre("0", "180", "270", "90"));
    EXPECT_EQ(templates.size(), level.spawner().Shapes.size()) << "every template comes up";
}

// From the frame the level starts, and from each friendly landing on, the ghost shows the coming shape: its
// rotation and, part by part, the template's block layout in x and y, each part keeping its own depth.
TEST(GhostShowsTheComingShape, FromTheStartOfEachWait) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    game::Ghost& ghost = level.ghost();
    std::vector<float> depths;
    for (const host::Ref<host::Entity>& part : ghost.GhostParts) depths.push_back(part->localPosition().z);
    level.start();
    std::size_t checked = 0;
    for (int i = 0; i < 1200; ++i) {
        level.world.step(1);
        const std::vector<TraceEvent> draws = level.sideEvents("shape_drawn", true);
        if (draws.size() == checked || frameOf(draws.back()) != frameOf(level.events().back())) continue;
        checked = draws.size();
        // Drawn this frame: the ghost already shows it.
        const TraceEvent& draw = draws.back();
        host::TemplateRef shape = level.shapeTemplate(draw["template"]);
        ASSERT_TRUE(shape);
        EXPECT_EQ(game::quarterTurnDegrees(ghost.entity().rotation()), std::stoi(draw["rotation"]));
        for (std::size_t p = 0; p < ghost.GhostParts.size(); ++p) {
            const host::Vec3 block = shape->root->children()[p]->localPosition();
            const host::Vec3 part = ghost.GhostParts[p]->localPosition();
            EXPECT_TRUE(host::approximatelyEqual(part, {block.x, block.y, depths[p]})) << draw["template"] << " " << p;
        }
    }
    EXPECT_GE(checked, 4u);
}

// Each bar fills over its side's current wait: the initial delay until the first launch, SpawnDelay from then
// on (the first flight included); a landing sets it back to 0; a full bar stays full while the shape flies.
TEST(StatusBars, FillOverTheWaitAndDropAtEachLanding) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    game::ShapeSpawner& spawner = level.spawner();
    spawner.InitialFriendlySpawnDelay = 2;
    spawner.SpawnDelay = 4;
    host::UiImage& bar = level.bar(true);
    bar.setFillAmount(0.25f);
    level.world.step(30);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f) << "the bars stand still before the start";
    level.start();
    level.world.step(60);  // the first of them sees the start, and fills too
    EXPECT_NEAR(bar.fillAmount(), 0.25f + 60 * kFrame / 2, 1e-3);
    level.stepUntil([&] { return !level.sideEvents("shape_launched", true).empty(); }, 200);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1) << "full by the end of the initial wait";
    bar.setFillAmount(0);
    level.world.step(6);
    EXPECT_NEAR(bar.fillAmount(), 6 * kFrame / 4, 1e-3) << "in flight it fills at the SpawnDelay rate";
    level.stepUntil([&] { return !level.sideEvents("shape_landed", true).empty(); }, 600);
    EXPECT_NEAR(bar.fillAmount(), 0, 1e-6) << "the landing frame's QueueSpawn empties it";
    level.world.step(120);
    EXPECT_NEAR(bar.fillAmount(), 120 * kFrame / 4, 1e-3);
}

// A zero wait is over at once: the bar shows full rather than dividing by zero (a paused frame, 0 / 0, would
// otherwise empty it).
TEST(StatusBars, ZeroDelayShowsAFullBarEvenWhenPaused) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    level.spawner().InitialEnemySpawnDelay = 0;
    level.spawner().SpawnDelay = 0;
    level.spawner().InitialFriendlySpawnDelay = 5;
    level.start();
    level.world.step(2);
    EXPECT_EQ(level.bar(false).fillAmount(), 1.0f);
    level.world.time().timeScale = 0;
    level.world.step(2);
    EXPECT_EQ(level.bar(false).fillAmount(), 1.0f);
    EXPECT_TRUE(std::isfinite(level.bar(true).fillAmount()));
}

}  // namespace
