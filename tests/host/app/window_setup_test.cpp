// What the window opens with: a remembered size fitted to the display, the icon, and the frame pacer's waits.
#include "host/app/window_setup.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace host::app;

TEST(WindowSetup, ARememberedSizeFitsTheDisplayBelowATitleBarAndStaysPortrait) {
    const WindowRect screen{0, 0, 1280, 1024};
    struct Case {
        int w, h;
        int expectW, expectH;
    } cases[] = {
        {540, 960, 540, 960},    // fits as it is
        {10, 99999, 400, 976},   // too tall and too thin: as tall as fits, raised to the minimum width
        {1080, 1920, 549, 976},  // too tall: shrunk as a whole, still portrait
        {100, 100, 400, 480},    // below the minimum
        {5000, 800, 1280, 480},  // too wide: shrunk as a whole, then raised to the minimum height
    };
    for (const Case& c : cases) {
        WindowRect r = fitToDisplay(c.w, c.h, screen);
        EXPECT_EQ(std::tie(r.width, r.height), std::tie(c.expectW, c.expectH)) << c.w << "x" << c.h;
        EXPECT_GE(r.y - kTitleBarRoom, screen.y) << "title bar off the top for " << c.w << "x" << c.h;
        EXPECT_GE(r.x, screen.x);
        EXPECT_LE(r.x + r.width, screen.x + screen.width);
        EXPECT_LE(r.y + r.height, screen.y + screen.height);
    }
    // A size asked for is kept where it fits, fitted where it does not; a known frame (title bar, bottom border)
    // is kept on the screen too.
    const WindowFrame frame{30, 20, 2, 2};
    struct Asked {
        int w, h;
        int expectW, expectH;
    } asked[] = {{64, 64, 64, 64}, {1080, 1920, 548, 974}};
    for (const Asked& c : asked) {
        WindowRect r = fitToDisplay(c.w, c.h, screen, frame, false);
        EXPECT_EQ(std::tie(r.width, r.height), std::tie(c.expectW, c.expectH)) << c.w << "x" << c.h;
        EXPECT_GE(r.y - frame.top, screen.y) << c.w << "x" << c.h;
        EXPECT_LE(r.y + r.height + frame.bottom, screen.y + screen.height) << c.w << "x" << c.h;
    }
    // A second display to the right, and one smaller than the minimum.
    WindowRect right = fitToDisplay(540, 960, {1280, 0, 1920, 1080});
    EXPECT_GE(right.x, 1280);
    WindowRect tiny = fitToDisplay(540, 960, {0, 0, 200, 300});
    EXPECT_LE(tiny.width, 200);
    EXPECT_LE(tiny.y + tiny.height, 300);
}

TEST(WindowSetup, IconShowsCellsInBothSidesColours) {
    const int size = 32;
    auto px = iconPixels(size);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(size * size * 4));
    std::set<std::tuple<int, int, int>> colours;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        EXPECT_EQ(px[i + 3], 255);
        colours.insert({px[i], px[i + 1], px[i + 2]});
    }
    EXPECT_EQ(colours.size(), 4u) << "frame, blue, red and blank cells";
}

TEST(WindowSetup, PacerKeepsFrameStartsOnePeriodApartAndDoesNotRushAfterAStall) {
    FramePacer pacer(50);  // 20 ms
    double t = 0, started = 0;
    // Frames that take 5 ms: each waits the rest of its 20 ms.
    for (int i = 0; i < 10; ++i) {
        t += pacer.wait(t);
        if (i == 0) started = t;
        t += 0.005;
    }
    EXPECT_NEAR(t - 0.005 - started, 9 * 0.020, 1e-9);
    // A 100 ms stall: the next frame starts at once, and later ones are paced from there, not crammed in.
    t += 0.1;
    EXPECT_EQ(pacer.wait(t), 0);
    t += 0.005;
    EXPECT_NEAR(pacer.wait(t), 0.015, 1e-9);
}
