// GlRenderer: draws a DrawList with OpenGL 3.3 core, OpenGL ES 3.0 or WebGL 2 (see gl_api.h): a lit opaque pass of
// instanced batches, then transparent objects back to front. Needs a current GL context for its whole life.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/frame_key.h"
#include "host/core/scene.h"
#include "host/render/draw_list.h"

namespace host::render {

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;
};

class GlRenderer {
public:
    /// Compiles the shaders; throws std::runtime_error with the GL log when that fails.
    explicit GlRenderer(std::string textureRoot = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Gathers what the scene shows through its camera at the given pixel size (no GL calls) and appends to `key`
    /// everything the picture depends on; draw() then draws it, unless the caller keeps the last picture.
    void prepare(Scene& scene, int width, int height, FrameKey& key);
    /// Clears and draws what prepare() gathered into the current framebuffer. The scene must not have changed
    /// in between.
    void draw();
    /// prepare() and draw() in one.
    void render(Scene& scene, int width, int height);
    const FrameStats& lastFrame() const { return stats_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FrameStats stats_;
};

/// The back buffer of the current GL framebuffer (width x height pixels) as RGBA rows, top row first, alpha
/// opaque: what the window is about to show. Needs a current GL context.
std::vector<unsigned char> readBackPixels(int width, int height);

}  // namespace host::render
