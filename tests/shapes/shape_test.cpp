// A shape on the classic fixture: growth up to its marker's scale, the nearest-cell search and its tie rule, and
// the landing calls (the next launch queued, then the combo check, once per landing).
#include <gtest/gtest.h>

#include "classic_level.h"

namespace {

using shapestest::ClassicLevel;
using testing_support::TraceEvent;

/// Launches one friendly copy of a template through the spawner (as its timed task does) and returns it.
game::Shape& launch(ClassicLevel& level, const std::string& shape, host::Quat rotation = {1, 0, 0, 0}) {
    level.spawner().Spawn(true, level.shapeTemplate(shape), rotation);
    return *level.shapes(true).back();
}

struct GrowthCase {
    const char* name;
    host::Vec3 startingScale;
    float speed;
    host::Vec3 markerScale;
    int framesToFull;  ///< Frame ticks until the shape takes the marker's scale.
};

// The shape grows on all axes at ScaleIncreaseSpeed until its x reaches the marker's; then it takes the
// marker's scale, all three axes, and stops. A start at or above the marker's x takes it in the first frame.
TEST(ShapeGrowth, CappedAtTheMarkersScale) {
    const GrowthCase cases[] = {
        {"Grows", {0.3f, 0.3f, 0.3f}, 1.2f, {1, 1, 1}, 35},  // 0.3 + 1.2 * 35 / 60 = 1.0
        {"MarkerNotUniform", {0.5f, 0.5f, 0.5f}, 3, {2, 1.5f, 0.5f}, 30},
        {"StartsAtIt", {1, 1, 1}, 1, {1, 1, 1}, 1},
        {"StartsAbove", {3, 0.1f, 0.1f}, 0, {1, 1, 1}, 1},
    };
    for (const GrowthCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClassicLevel level;
        ASSERT_TRUE(level.loaded);
        level.ghost().entity().setLocalScale(c.markerScale);
        game::Shape& proto = *level.shapeTemplate("templates/shape-o")->root->find<game::Shape>();
        proto.StartingScale = c.startingScale;
        proto.ScaleIncreaseSpeed = c.speed;
        proto.Speed = 0;  // stays where it is launched, far from every marker
        game::Shape& shape = launch(level, "templates/shape-o");
        EXPECT_TRUE(host::approximatelyEqual(shape.entity().localScale(), c.startingScale)) << "set at creation";
        int frames = 0;
        while (!shape.normalSize() && frames < 200) {
            level.world.step(1);
            ++frames;
            EXPECT_LE(shape.entity().localScale().x, c.markerScale.x + 1e-6f);
        }
        EXPECT_NEAR(frames, c.framesToFull, 1);
        EXPECT_TRUE(host::approximatelyEqual(shape.entity().localScale(), c.markerScale));
        level.world.step(30);
        EXPECT_TRUE(host::approximatelyEqual(shape.entity().localScale(), c.markerScale)) << "growth has stopped";
    }
}

// Marked as arrived where it stands, the shape takes the nearest cell; on a tie the cell earlier in the cell
// registry wins (the upper of two in a row, the left of two in a line, the first of four at a corner).
TEST(NearestCell, TiesGoToTheEarlierCell) {
    struct Case {
        const char* name;
        host::Vec3 where;
        int cell;
    } cases[] = {
        {"Between5And6", {1.5f, -1, -2}, 5},     {"Between1And5", {1, -0.5f, -2}, 1},
        {"CornerOf5To10", {1.5f, -1.5f, -2}, 5}, {"NearerTo10", {1.6f, -1.6f, -2}, 10},
        {"OffTheBoard", {9, 4, -2}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClassicLevel level;
        ASSERT_TRUE(level.loaded);
        level.find("FriendlyShapeSpawnPoint").setPosition(c.where);
        game::Shape& shape = launch(level, "templates/shape-o");
        shape.Arrived = true;  // what a marker does when a block touches it
        level.world.step(1);
        EXPECT_EQ(level.cellIndex(shape.targetCell().get()), c.cell);
        level.world.step(120);
        const std::vector<TraceEvent> landed = level.sideEvents("shape_landed", true);
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0]["cell"], std::to_string(c.cell));
    }
}

// Before the level starts the wall checks for combos only when asked: a shape that completes a line pays it in
// its landing frame, after queueing the next launch, and once. Each landing queues exactly one launch.
TEST(Landing, QueuesTheNextLaunchThenChecksCombosOnce) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    // The ghost sits at cell 1, where a flat I shape covers line 0 (cells 0 to 3).
    level.ghost().entity().setPosition(level.cell(1).position() + host::Vec3(0, 0, -0.3f));
    level.world.step(1);
    game::Shape& shape = launch(level, "templates/shape-i");
    const host::Ref<host::Entity> shapeEntity = shape.entityRef();
    level.stepUntil([&] { return !shapeEntity; }, 600);
    ASSERT_FALSE(shapeEntity) << "landed and removed";

    std::vector<std::string> order;
    int landingFrame = -1;
    for (const TraceEvent& e : level.events()) {
        if (e.kind() == "shape_landed") landingFrame = std::stoi(e["frame"]);
        if (landingFrame >= 0 && std::stoi(e["frame"]) == landingFrame &&
            (e.kind() == "shape_landed" || e.kind() == "shape_drawn" || e.kind() == "combo"))
            order.push_back(e.kind() + " " + e["side"]);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"shape_landed friendly", "shape_drawn friendly", "combo friendly"}));
    EXPECT_EQ(level.events("combo").size(), 1u);
    EXPECT_EQ(level.events("combo")[0]["cells"], "[0,1,2,3]");
    EXPECT_EQ(level.events("shape_landed")[0]["cell"], "1");
    EXPECT_TRUE(level.world.errors().empty()) << level.world.errors().front();
}

// Over a played level every landing of either side queues exactly one launch of its side, in the same frame.
TEST(Landing, EachLandingQueuesExactlyOneLaunch) {
    ClassicLevel level;
    ASSERT_TRUE(level.loaded);
    level.start();
    level.world.step(1800);
    for (bool friendly : {true, false}) {
        const std::vector<TraceEvent> landings = level.sideEvents("shape_landed", friendly);
        const std::vector<TraceEvent> draws = level.sideEvents("shape_drawn", friendly);
        ASSERT_GE(landings.size(), 5u);
        EXPECT_EQ(draws.size(), landings.size() + 1) << "one initial draw, then one per landing";
        for (std::size_t k = 0; k < landings.size(); ++k) EXPECT_EQ(draws[k + 1]["frame"], landings[k]["frame"]);
    }
}

}  // namespace
