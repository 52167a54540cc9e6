// Which pairs raise events, by the body kind of each side, trigger or solid, and layers ignored or not: trigger
// events need a body on one side (a kinematic one counts), collision events a dynamic body on one side, and
// layers that do not interact give nothing.
#include <gtest/gtest.h>

#include <tuple>

#include "physics_fixture.h"

namespace host {
namespace {

using namespace physics_test;

/// none: a collider with no Rigidbody; static: the same on a child of a body-less entity that game code moves
/// into place after the scene starts (a static collider follows its transform); kinematic; dynamic.
enum class Kind { None, Static, Kinematic, Dynamic };
const char* const kKindNames[] = {"none", "static", "kinematic", "dynamic"};

// Begins each side hears, by A's kind (row) and B's kind (column), in the order none, static, kinematic, dynamic.
const char* const kTriggerGrid[] = {"0011", "0011", "1111", "1111"};  // A a trigger, B solid
const char* const kSolidGrid[] = {"0001", "0001", "0001", "1111"};    // both solid

using RuleCase = std::tuple<Kind, Kind, bool /*trigger*/, bool /*ignored*/>;

class PhysicsEventRules : public PhysicsTest, public ::testing::WithParamInterface<RuleCase> {
protected:
    /// A unit box named `name` at x of the given kind; returns the entity that game code moves.
    Entity& side(const std::string& name, Kind kind, float x, bool trigger, int layer) {
        Entity* place = nullptr;
        if (kind == Kind::Static) place = &make(name + "Place", {x, 10, 0});  // moved into place after start
        Entity& e = make(name, place ? Vec3(0) : Vec3(x, 0, 0), place);
        e.setLayer(layer);
        box(e, {1, 1, 1}, trigger);
        if (kind == Kind::Kinematic || kind == Kind::Dynamic) body(e, kind == Kind::Kinematic, false);
        record(e);
        return place ? *place : e;
    }
};

TEST_P(PhysicsEventRules, GiveEventsOnlyWhereTheRulesSay) {
    auto [a, b, trigger, ignored] = GetParam();
    if (ignored) {
        world.physics().layerMask[0] &= ~(1u << 5);
        world.physics().layerMask[5] &= ~(1u << 0);
    }
    Entity& movedA = side("A", a, 0, trigger, 0);
    Entity& movedB = side("B", b, 0.9f, false, 5);  // overlapping A by 0.1 m
    scene->start();
    movedA.setPosition({0, 0, 0});
    movedB.setPosition({0.9f, 0, 0});
    world.step(5);

    const char* const* grid = trigger ? kTriggerGrid : kSolidGrid;
    int expected = ignored ? 0 : grid[static_cast<int>(a)][static_cast<int>(b)] - '0';
    const char* event = trigger ? " begin " : " hit ";
    EXPECT_EQ(count(std::string("A") + event + "B"), expected);
    EXPECT_EQ(count(std::string("B") + event + "A"), expected);
    if (expected == 0) {
        EXPECT_TRUE(log.empty()) << log.front();
    }
}

std::string caseName(const ::testing::TestParamInfo<RuleCase>& info) {
    auto [a, b, trigger, ignored] = info.param;
    return std::string(kKindNames[static_cast<int>(a)]) + (trigger ? "Trigger_" : "Solid_") +
           kKindNames[static_cast<int>(b)] + "Solid" + (ignored ? "_ignored" : "");
}

const auto kKinds = ::testing::Values(Kind::None, Kind::Static, Kind::Kinematic, Kind::Dynamic);
INSTANTIATE_TEST_SUITE_P(KindsByKinds, PhysicsEventRules,
                         ::testing::Combine(kKinds, kKinds, ::testing::Bool(), ::testing::Bool()), caseName);

}  // namespace
}  // namespace host
