// Window size fitting, the icon and frame pacing; see window_setup.h.
#include "host/app/window_setup.h"

#include <algorithm>
#include <cmath>

namespace host::app {

// Works out the window's rectangle, its icon and the frame waits from arguments alone, without
// touching SDL. The three parts are independent; only the pacer keeps state, and each wait() call
// books the next frame's slot, so it is to be called once per frame.
WindowRect fitToDisplay(int width, int height, WindowRect usable, WindowFrame frame, bool raiseToMinimum) {
    const int maxW = std::max(usable.width - frame.left - frame.right, 1);
    const int maxH = std::max(usable.height - frame.top - frame.bottom, 1);
    // One factor for both sides keeps the proportions, and the 1.0 prevents enlarging: 540 x 960
    // in a 1366 x 768 area with a 48 pixel title bar gives 720 / 960 = 0.75, so 405 x 720.
    double scale = std::min(
        {1.0, static_cast<double>(maxW) / std::max(width, 1), static_cast<double>(maxH) / std::max(height, 1)});
    int w = static_cast<int>(std::lround(std::max(width, 1) * scale));
    int h = static_cast<int>(std::lround(std::max(height, 1) * scale));
    if (raiseToMinimum) {
        // Each side is raised on its own, so the proportions may change here.
        w = std::max(w, std::min(kMinWindowWidth, maxW));
        h = std::max(h, std::min(kMinWindowHeight, maxH));
    }
    w = std::clamp(w, 1, maxW);
    h = std::clamp(h, 1, maxH);
    WindowRect r;
    r.width = w;
    r.height = h;
    r.x = usable.x + frame.left + (maxW - w) / 2;
    r.y = usable.y + frame.top + (maxH - h) / 2;
    return r;
}

std::vector<std::uint8_t> iconPixels(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4, 0);
    // Cells as on a board mid-game: friendly blue, enemy red, blank grey.
    const std::uint8_t colours[3][3] = {{52, 120, 246}, {230, 57, 70}, {200, 204, 212}};
    const int pattern[9] = {0, 1, 0, 2, 0, 1, 1, 2, 0};
    const float cell = size / 3.0f, gap = std::max(1.0f, size / 16.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int cx = std::min(2, static_cast<int>(x / cell)), cy = std::min(2, static_cast<int>(y / cell));
            float fx = x - cx * cell, fy = y - cy * cell;
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * size + x) * 4];
            // Half a gap per cell side makes a full gap between neighbours but half at the icon's
            // edge.
            if (fx < gap / 2 || fy < gap / 2 || fx >= cell - gap / 2 || fy >= cell - gap / 2) {
                p[0] = 24, p[1] = 26, p[2] = 34, p[3] = 255;  // the wall's frame between the cells
                continue;
            }
            const std::uint8_t* c = colours[pattern[cy * 3 + cx]];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    return px;
}

double FramePacer::wait(double now) {
    if (!started_ || now > next_ + period_) {
        started_ = true;
        next_ = now;
    }
    double w = std::max(0.0, next_ - now);
    // Advances from the slot, not from `now`, so a slightly late frame shortens the next wait.
    next_ += period_;
    return w;
}

}  // namespace host::app
