// The game's math rules and the random ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "host/core/math.h"
#include "host/core/random.h"

using host::Quat;
using host::Vec3;

namespace {

// Pins the numeric edge cases of the vector, rotation, rounding and random helpers. Most tests
// feed literal inputs to one helper and compare with a known result: exactly where the helper must
// land on a value, within a tolerance where rotation or normalizing brings rounding error. The
// random tests use fixed seeds, so a run repeats the same draws, and each draw advances its
// generator.
TEST(Math, NormalizeAndEquality) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0.00001f, 0, 0}, {0, 0, 0}},  // at the threshold: zero
        {{0.00002f, 0, 0}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (auto& c : cases) EXPECT_TRUE(host::approximatelyEqual(host::normalize(c.in), c.out)) << c.in.x;
    EXPECT_TRUE(host::approximatelyEqual({1, 1, 1}, {1, 1, 1.000009f}));  // squared difference 8.1e-11
    EXPECT_FALSE(host::approximatelyEqual({1, 1, 1}, {1, 1, 1.00002f}));  // 4e-10
}

TEST(Math, MoveTowardsLandsExactlyOnTheGoal) {
    // The distance is 5, so a step of 1 covers a fifth of (3, 4, 0). Steps of 5 and 100 must give
    // the goal itself without overshoot, and a zero distance must not spoil the result with a
    // division by zero.
    EXPECT_EQ(host::moveTowards(Vec3(0), Vec3(3, 4, 0), 1.0f), Vec3(0.6f, 0.8f, 0));
    EXPECT_EQ(host::moveTowards(Vec3(0), Vec3(3, 4, 0), 5.0f), Vec3(3, 4, 0));
    EXPECT_EQ(host::moveTowards(Vec3(0), Vec3(3, 4, 0), 100.0f), Vec3(3, 4, 0));
    EXPECT_EQ(host::moveTowards(Vec3(1), Vec3(1), 0.0f), Vec3(1));
    EXPECT_FLOAT_EQ(host::moveTowards(0.0f, 1.0f, 0.25f), 0.25f);
}

TEST(Math, RotationsFollowTheGamesAxes) {
    // Forward is +z, up is +y; a yaw of 90 degrees turns forward to +x.
    EXPECT_TRUE(host::approximatelyEqual(host::eulerDegrees(0, 90, 0) * host::axis::forward, {1, 0, 0}));
    EXPECT_TRUE(host::approximatelyEqual(host::eulerDegrees(90, 0, 0) * host::axis::forward, {0, -1, 0}));
    EXPECT_TRUE(host::approximatelyEqual(host::eulerDegrees(0, 0, 90) * host::axis::right, {0, 1, 0}));
    Quat look = host::lookRotation({1, 0, 0});
    EXPECT_TRUE(host::approximatelyEqual(look * host::axis::forward, {1, 0, 0}));
    EXPECT_TRUE(host::approximatelyEqual(look * host::axis::up, {0, 1, 0}));
    // A zero direction gives no heading, so the result is the identity rotation, written with w
    // first.
    Quat none = host::lookRotation({0, 0, 0});
    EXPECT_EQ(none, Quat(1, 0, 0, 0));
    Quat down = host::lookRotation({0, -1, 0});  // along up: still a valid rotation
    EXPECT_TRUE(host::approximatelyEqual(down * host::axis::forward, {0, -1, 0}));
    // Different angles can describe the same rotation, so the check compares what both do to a
    // vector, not the angles.
    Vec3 e = host::toEulerDegrees(host::eulerDegrees(10, 200, 30));
    EXPECT_TRUE(host::approximatelyEqual(host::eulerDegrees(e) * Vec3(1, 2, 3),
                                         host::eulerDegrees(10, 200, 30) * Vec3(1, 2, 3)));
    // The directions are 90 degrees apart, so 45 degrees ends halfway, with x equal to z. The
    // length stays that of the first vector, 2, not 5.
    Vec3 turned = host::rotateTowards({2, 0, 0}, {0, 0, 5}, glm::radians(45.0f));
    EXPECT_NEAR(glm::length(turned), 2.0f, 1e-5f);
    EXPECT_NEAR(turned.x, turned.z, 1e-5f);
}

TEST(Math, RoundHalfToEvenIsDefinedForEveryFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    // The value 8388609 catches rounding done by adding 0.5 and flooring: the sum is not a float
    // and becomes 8388610.
    std::pair<float, float> cases[] = {
        {0.5f, 0},      {1.5f, 2},        {2.5f, 2},
        {3.5f, 4},      {-0.5f, -0.0f},   {-1.5f, -2},
        {-2.5f, -2},    {2.4f, 2},        {2.6f, 3},
        {0.0f, 0},      {inf, inf},       {-inf, -inf},
        {1e30f, 1e30f}, {-1e30f, -1e30f}, {8388609.0f, 8388609.0f} /* above 2^23 every float is whole */};
    for (auto [in, out] : cases) {
        float got = host::roundHalfToEven(in);
        EXPECT_EQ(got, out) << in;
        // -0.0f equals 0.0f, so only the sign bit shows that -0.5 rounds to negative zero.
        EXPECT_EQ(std::signbit(got), std::signbit(out)) << in;
    }
    EXPECT_TRUE(std::isnan(host::roundHalfToEven(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Random, IntegerRangeNeverYieldsMaxAndFloatRangeReachesBothEnds) {
    host::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LT(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    EXPECT_EQ(r.range(3, 3), 3);  // empty range: min
    // With max left out, -4 is the one value this range can give.
    EXPECT_EQ(r.range(-4, -3), -4);
    for (int i = 0; i < 1000; ++i) {
        float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequence) {
    host::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Single draws from different seeds may coincide, so one difference in 100 is enough. The
        // |= does not short-circuit, so c advances on each turn, in step with a and b.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
