// Mipmap levels made on the CPU; see mipmaps.h.
#include "host/render/mipmaps.h"

#include <algorithm>
#include <cstddef>

namespace host::render {

// Builds one mipmap level from the one above it by averaging 2 x 2 blocks, channel by channel.
// Both sides must be at least 1, and pixels must hold width * height * 4 bytes, as nothing here
// checks them.
std::vector<unsigned char> halveRgba8(const std::vector<unsigned char>& pixels, int width, int height) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 4);
    auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(pixels[(static_cast<std::size_t>(y) * width + x) * 4 + c]);
    };
    for (int y = 0; y < h; ++y) {
        // At height 1 both rows clamp to row 0. Channel values 10 and 13 in a one-row picture thus
        // give (10 + 13 + 10 + 13 + 2) / 4 = 12.
        const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < w; ++x) {
            const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            unsigned char* p = &out[(static_cast<std::size_t>(y) * w + x) * 4];
            for (int c = 0; c < 4; ++c)
                p[c] =
                    static_cast<unsigned char>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
        }
    }
    return out;
}

}  // namespace host::render
