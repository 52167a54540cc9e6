// Joystick axes from press and drag positions, gamepad sticks and arrow keys.
#include "host/ui/joystick.h"

#include <gtest/gtest.h>

using namespace host;
using namespace host::ui;

// Feeds hand-picked positions, raw pad values and key flags to the input functions and compares
// the axes with worked results. The free functions are checked through tables. VirtualJoystick
// keeps state between calls, so its tests go through press, drag and release in that order.
TEST(Joystick, AxesFromPressAndDrag) {
    struct Case {
        Vec2 press, drag;
        Vec2 axes;
    } cases[] = {
        {{100, 800}, {100, 800}, {0, 0}},
        {{100, 800}, {160, 800}, {0.5f, 0}},                   // right half way
        {{100, 800}, {100, 680}, {0, 1}},                      // up the screen is +y
        {{100, 800}, {100, 1100}, {0, -1}},                    // beyond the radius: held at full deflection
        {{100, 800}, {220, 680}, {0.70710677f, 0.70710677f}},  // diagonal stays inside the unit circle
        {{100, 800}, {-500, 800}, {-1, 0}},
    };
    for (const Case& c : cases) {
        Vec2 got = joystickAxes(c.press, c.drag, 120);
        EXPECT_NEAR(got.x, c.axes.x, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(got.y, c.axes.y, 1e-5f) << c.drag.x << "," << c.drag.y;
    }
    EXPECT_EQ(joystickAxes({0, 0}, {10, 10}, 0), (Vec2{0, 0})) << "a zero radius never divides by zero";
}

TEST(Joystick, OnlyTheLowerHalfStartsTheStick) {
    VirtualJoystick stick;
    stick.radius = 100;
    EXPECT_FALSE(stick.press({270, 300}, {540, 960}));
    // The press at y 300 was refused because it is above the middle of a 960 high window, so this
    // drag must move nothing.
    stick.drag({370, 300});
    EXPECT_EQ(stick.axes(), (Vec2{0, 0}));
    EXPECT_TRUE(stick.press({270, 700}, {540, 960}));
    stick.drag({470, 700});
    EXPECT_EQ(stick.axes(), (Vec2{1, 0}));
    EXPECT_EQ(stick.knob(), (Vec2{370, 700})) << "the knob stays on the base's rim";
    stick.release();
    EXPECT_EQ(stick.axes(), (Vec2{0, 0}));
}

TEST(Joystick, TheUpsideDownStickTakesTheUpperHalfAndTurnsItsAxesForAPlayerAcrossTheTable) {
    VirtualJoystick stick;
    stick.radius = 100;
    stick.upsideDown = true;
    EXPECT_FALSE(stick.press({270, 700}, {540, 960}));
    EXPECT_TRUE(stick.press({270, 300}, {540, 960}));
    // The offset (100, -50) is 111.8 long, so it is cut to (89.4, -44.7). Only the axes are turned
    // round; the knob is 270 + 89.4 and 300 - 44.7.
    stick.drag({370, 250});  // towards the screen's right and top: that player's left and near side
    EXPECT_NEAR(stick.axes().x, -0.894f, 1e-3f);
    EXPECT_NEAR(stick.axes().y, -0.447f, 1e-3f);
    EXPECT_NEAR(stick.knob().x, 359.4f, 0.1f) << "the knob follows the finger on screen";
    EXPECT_NEAR(stick.knob().y, 255.3f, 0.1f);
}

TEST(Joystick, GamepadKeysAndTheirSum) {
    struct Case {
        std::int16_t raw;
        float out;
    } pad[] = {{0, 0},     {3000, 0},    {-4000, 0},
               {32767, 1}, {-32768, -1}, {static_cast<std::int16_t>(4915 + 13926), 0.5f}};
    // Small values read as 0 and the rest is rescaled: 13926 is half of 32767 - 4915, hence 0.5.
    for (const Case& c : pad) EXPECT_NEAR(gamepadAxis(c.raw), c.out, 2e-3f) << c.raw;
    EXPECT_EQ(keyAxes(true, false, false, true), (Vec2{-1, -1}));
    EXPECT_EQ(keyAxes(true, true, true, false), (Vec2{0, 1})) << "opposite keys cancel";
    // Each axis is summed and held on its own: x is 0.8 + 1, held at 1; y is -1 - 0.5, held at -1.
    EXPECT_EQ(combineAxes({0.8f, 0}, {1, -1}, {0, -0.5f}), (Vec2{1, -1}));
}
