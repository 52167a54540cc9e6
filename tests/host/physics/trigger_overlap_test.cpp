// Trigger pairs with a capsule skip Bullet's penetration depth: a capsule walking through a trigger box, or a
// trigger capsule over a box, begins on the step it first overlaps, stays on every step it is inside (deep
// inside too) and stops on the step it is out, then begins again on a second pass.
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

}  // namespace
}  // namespace host::physics_test
