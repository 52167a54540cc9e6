// Mipmap levels made on the CPU: the renderer uploads each level itself rather than asking the driver to
// generate them (a software driver compiles a blit shader for that on the first texture, tens of milliseconds
// of the first frame).
#pragma once

#include <vector>

namespace host::render {

/// The next mipmap level of an RGBA8 picture of `width` x `height` pixels: max(1, width / 2) x max(1, height / 2),
/// each pixel the rounded mean of the 2 x 2 block below it (of the pixels there are, at an odd or single edge).
std::vector<unsigned char> halveRgba8(const std::vector<unsigned char>& pixels, int width, int height);

}  // namespace host::render
