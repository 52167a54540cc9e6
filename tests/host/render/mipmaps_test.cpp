// Mipmap levels made on the CPU: sizes down to one pixel, rounding, and odd or single-pixel edges.
#include "host/render/mipmaps.h"

#include <gtest/gtest.h>

#include <vector>

using host::render::halveRgba8;

namespace {

/// A picture whose every channel of every pixel holds `value(x, y)`.
std::vector<unsigned char> picture(int w, int h, int (*value)(int, int)) {
    std::vector<unsigned char> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) px.push_back(static_cast<unsigned char>(value(x, y)));
    return px;
}

}  // namespace

TEST(Mipmaps, EachLevelIsTheRoundedMeanOfTheBlockBelowItAndOddEdgesStayInside) {
    struct Case {
        const char* what;
        int w, h;
        int (*value)(int, int);
        std::vector<int> expected;  // one channel of each pixel of the next level, row by row
    };
    const Case cases[] = {
        {"2 x 2 rounds half up", 2, 2, [](int x, int y) { return x + 2 * y; }, {2}},  // (0+1+2+3)/4 = 1.5
        {"4 x 2 to 2 x 1", 4, 2, [](int x, int y) { return 10 * x + 100 * y; }, {55, 75}},
        {"3 wide: the last column is dropped", 3, 2, [](int x, int) { return x == 2 ? 255 : 0; }, {0}},
        {"1 x 4: pairs down the column", 1, 4, [](int, int y) { return y * 10; }, {5, 25}},
        {"1 x 1 stays itself", 1, 1, [](int, int) { return 77; }, {77}},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> next = halveRgba8(picture(c.w, c.h, c.value), c.w, c.h);
        ASSERT_EQ(next.size(), c.expected.size() * 4) << c.what;
        for (std::size_t i = 0; i < next.size(); ++i) EXPECT_EQ(next[i], c.expected[i / 4]) << c.what << ", byte " << i;
    }
}
