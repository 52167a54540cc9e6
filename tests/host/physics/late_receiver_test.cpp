// A collider created inside a physics event touches something in the same frame's later steps, before its
// components have started: they get the begin once they start, while the pair still touches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace host {
namespace {

using namespace physics_test;

struct LateCase {
    const char* name;
    int stepsPerFrame;
    bool solid;  // the late collider is a dynamic crate resting on the ground, not a trigger around a visitor
};

class PhysicsLateReceiver : public PhysicsTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(PhysicsLateReceiver, GetsTheBeginOfAPairStillTouchingWhenItStarts) {
    const LateCase& k = GetParam();
    world.frameDelta = 0.02f * static_cast<float>(k.stepsPerFrame);
    Entity& g = ground();
    record(g);
    Entity& visitor = make("Visitor", {0, 3, 0});
    box(visitor, {0.5f, 0.5f, 0.5f});
    body(visitor, true);
    record(visitor);
    Entity& zone = make("Zone", {0, 3, 0});
    box(zone, {2, 2, 2}, true);
    // The visitor's first overlap with the zone makes the late collider, inside step 1's events.
    bool made = false;
    record(zone).afterBegin = [&](Recorder&, Collider&) {
        if (made) return;
        made = true;
        Entity& late = make("Late", k.solid ? Vec3(5, 0.5f, 0) : Vec3(0, 3, 0));
        box(late, {1, 1, 1}, !k.solid);
        if (k.solid) body(late);
        record(late);
    };
    scene->start();
    world.step(3);

    int steps = 3 * k.stepsPerFrame;
    int started = k.stepsPerFrame + 1;  // the first step of the frame after the one it was made in
    std::vector<std::string> late, other;
    for (auto& l : log) {
        if (l.find(" Late ") != std::string::npos) late.push_back(l);
        if (l.find(" Late") + 5 == l.size()) other.push_back(l);
    }
    std::vector<std::string> expectLate, expectOther;
    if (k.solid) {
        expectLate = {std::to_string(started) + " Late hit Ground"};
        expectOther = {"2 Ground hit Late"};
    } else {
        expectLate.push_back(std::to_string(started) + " Late begin Visitor");
        for (int s = started + 1; s <= steps; ++s) expectLate.push_back(std::to_string(s) + " Late stay Visitor");
        expectOther.push_back("2 Visitor begin Late");  // the visitor had started: it hears the begin at once
        for (int s = 3; s <= steps; ++s) expectOther.push_back(std::to_string(s) + " Visitor stay Late");
    }
    EXPECT_EQ(late, expectLate);
    EXPECT_EQ(other, expectOther);
}

INSTANTIATE_TEST_SUITE_P(Frames, PhysicsLateReceiver,
                         ::testing::Values(LateCase{"trigger1Step", 1, false}, LateCase{"trigger2Steps", 2, false},
                                           LateCase{"trigger3Steps", 3, false}, LateCase{"solid1Step", 1, true},
                                           LateCase{"solid2Steps", 2, true}, LateCase{"solid3Steps", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
