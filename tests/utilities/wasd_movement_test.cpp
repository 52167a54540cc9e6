// WASDMovement through the frame loop: each held key moves speed x delta along its axis, opposite keys cancel,
// two keys move diagonally, and the height never changes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/core/input.h"
#include "utilities_scene.h"

namespace {

using host::Key;

// Each test loads a scene with one moving entity, marks keys as held in the world's input, steps a
// fixed number of 0.05-second frames and compares the final position with a hand-computed one. The
// parameterised test covers direction with an explicit speed, and the last test covers the speed
// used when the scene gives none. Keys have to be set before stepping, since the frames read them.
struct KeysCase {
    const char* name;
    std::vector<Key> held;
    host::Vec3 step;  // per frame, in units of speed x delta
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class WASDMovementKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(WASDMovementKeys, MoveOverTheHorizontalPlane) {
    const KeysCase& k = GetParam();
    host::TestWorld world(0.05f);
    // A fatal assertion, because the lookup of Mover below is dereferenced without a null check.
    ASSERT_TRUE(utilities_test::loadEntities(
        world, "  - { name: Mover, position: [1, 2, 3], components: { WASDMovement: { speed: 4 } } }\n"));
    for (Key key : k.held) world.input().held.set(static_cast<std::size_t>(key));
    world.step(10);  // 10 frames of 4 x 0.05 = 0.2 units each
    const host::Vec3 p = world.scene().findPath("Mover")->position();
    // The factor 2 is the whole run, 10 frames x 0.2 units. For wAndD the end is x = 3, z = 5: a
    // diagonal covers the full distance on both axes and is not normalised.
    EXPECT_NEAR(p.x, 1 + k.step.x * 2, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_NEAR(p.z, 3 + k.step.z * 2, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Keys, WASDMovementKeys,
                         ::testing::Values(KeysCase{"none", {}, {0, 0, 0}}, KeysCase{"w", {Key::W}, {0, 0, 1}},
                                           KeysCase{"s", {Key::S}, {0, 0, -1}}, KeysCase{"d", {Key::D}, {1, 0, 0}},
                                           KeysCase{"a", {Key::A}, {-1, 0, 0}},
                                           KeysCase{"wAndS", {Key::W, Key::S}, {0, 0, 0}},
                                           KeysCase{"aAndD", {Key::A, Key::D}, {0, 0, 0}},
                                           KeysCase{"wAndD", {Key::W, Key::D}, {1, 0, 1}},
                                           KeysCase{"sAndA", {Key::S, Key::A}, {-1, 0, -1}},
                                           KeysCase{"allFour", {Key::W, Key::A, Key::S, Key::D}, {0, 0, 0}},
                                           KeysCase{"arrowsAreNotWASD", {Key::Up, Key::Right}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WASDMovement, SpeedDefaultsToTwentyUnitsPerSecond) {
    host::TestWorld world(0.05f);
    ASSERT_TRUE(utilities_test::loadEntities(world, "  - { name: Mover, components: { WASDMovement: {} } }\n"));
    world.input().held.set(static_cast<std::size_t>(Key::W));
    world.step(3);
    // 3 frames x 0.05 s x 20 units per second = 3 units along z, starting from 0.
    EXPECT_NEAR(world.scene().findPath("Mover")->position().z, 3.0f, 1e-4f);
}

}  // namespace
