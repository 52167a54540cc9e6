// Trigger pairs with a capsule skip Bullet's penetration depth: a capsule walking through a trigger box, or a
// trigger capsule over a box, begins on the step it first overlaps, stays on every step it is inside (deep
// inside too) and stops on the step it is out, then begins again on a second pass. A capsule against a trigger
// box is tested exactly: near an edge or a corner only the true distance decides, not the boxes' bounds.
#include "physics_fixture.h"

namespace host::physics_test {
namespace {

struct PassCase {
    const char* name;
    bool capsuleIsTrigger;
};

class TriggerOverlap : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerOverlap, FollowsTheCapsuleInAndOut) {
    const PassCase& k = GetParam();
    Entity& zone = make("Zone", {0, 0, 0});
    box(zone, {4, 4, 4}, !k.capsuleIsTrigger);  // spans x in [-2, 2]
    Entity& man = make("Man", {-3, 0, 0});
    auto& capsule = man.addComponent<CapsuleCollider>();
    capsule.radius = 0.25f;
    capsule.height = 1;
    capsule.setTrigger(k.capsuleIsTrigger);
    body(man, true);
    record(man);
    scene->start();
    // 0.1 m a step: overlapping once x + 0.25 > -2, out once x - 0.25 > 2; two passes.
    std::vector<float> at;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i <= 60; ++i) {
            float x = -3 + 0.1f * i;
            man.setPosition({x, 0, 0});
            world.step(1);
            at.push_back(x);
        }
    // Per pass: the step of the begin and of the last stay, from the log; stays run unbroken in between.
    auto inside = [](float x) { return x + 0.25f > -2.0f && x - 0.25f < 2.0f; };
    for (int pass = 0; pass < 2; ++pass) {
        int first = -1, last = -1;
        for (int i = 0; i <= 60; ++i)
            if (inside(at[pass * 61 + i])) {
                if (first < 0) first = pass * 61 + i + 1;  // steps count from 1
                last = pass * 61 + i + 1;
            }
        int begin = -1, lastStay = -1, stays = 0;
        for (const std::string& line : log) {
            int step = std::stoi(line);
            if (step <= pass * 61 || step > (pass + 1) * 61) continue;
            if (line.find("Man begin Zone") != std::string::npos) begin = begin < 0 ? step : -2;
            if (line.find("Man stay Zone") != std::string::npos) lastStay = step, ++stays;
        }
        EXPECT_EQ(begin, first) << "pass " << pass;
        // Out on the step after the last overlap, or one later: a pair keeps touching while its nearest points
        // are within a hair of each other.
        EXPECT_GE(lastStay, last) << "pass " << pass;
        EXPECT_LE(lastStay, last + 1) << "pass " << pass;
        EXPECT_EQ(stays, lastStay - begin) << "pass " << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerOverlap,
                         ::testing::Values(PassCase{"capsuleThroughATriggerBox", false},
                                           PassCase{"triggerCapsuleThroughABox", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PoseCase {
    const char* name;
    Vec3 boxRotation;      // Euler degrees of the 2 x 2 x 2 trigger box at the origin
    Vec3 capsuleAt;        // the capsule's centre: radius 0.25
    Vec3 capsuleRotation;  // Euler degrees; the capsule lies along its local x
    float height;
    bool overlaps;
};

class TriggerCapsuleBox : public PhysicsTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(TriggerCapsuleBox, OverlapsOnlyWhereTheShapesMeet) {
    const PoseCase& k = GetParam();
    Entity& zone = make("Zone", {0, 0, 0});
    zone.setRotation(eulerDegrees(k.boxRotation));
    box(zone, {2, 2, 2}, true);
    Entity& man = make("Man", k.capsuleAt);
    man.setRotation(eulerDegrees(k.capsuleRotation));
    auto& capsule = man.addComponent<CapsuleCollider>();
    capsule.radius = 0.25f;
    capsule.height = k.height;
    capsule.direction = CapsuleCollider::Axis::X;
    body(man, true);
    record(man);
    scene->start();
    world.step(1);
    EXPECT_EQ(count("Man begin Zone"), k.overlaps ? 1 : 0);
}

// The corner cases sit off the box's edge along z (x = y = 1) with the capsule across the diagonal, so its bounds
// overlap the box's either way; its segment's nearest point to the edge is its centre, 0.15 or 0.2 times the square
// root of 2 (0.21 and 0.28) from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerCapsuleBox,
    ::testing::Values(PoseCase{"flatOnTheTopFace", {0, 0, 0}, {0, 1.2f, 0}, {0, 0, 0}, 1, true},
                      PoseCase{"flatJustAboveTheTopFace", {0, 0, 0}, {0, 1.3f, 0}, {0, 0, 0}, 1, false},
                      PoseCase{"acrossTheEdgeWithinTheRadius", {0, 0, 0}, {1.15f, 1.15f, 0}, {0, 0, -45}, 3, true},
                      PoseCase{"acrossTheEdgeBeyondTheRadius", {0, 0, 0}, {1.2f, 1.2f, 0}, {0, 0, -45}, 3, false},
                      PoseCase{"throughTheBoxBothEndsOutside", {0, 0, 0}, {0, 0.5f, 0.5f}, {0, 30, 0}, 5, true},
                      PoseCase{"uprightByATurnedBoxsEdge", {0, 45, 0}, {1.6f, 0, 0}, {0, 0, 90}, 1, true},
                      PoseCase{"uprightPastATurnedBoxsEdge", {0, 45, 0}, {1.7f, 0, 0}, {0, 0, 90}, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host::physics_test
