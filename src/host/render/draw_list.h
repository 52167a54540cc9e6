// DrawList: what one frame draws, gathered from the scene without touching GL. Opaque mesh renderers are
// grouped into one instanced batch per mesh-material pair; transparent ones are sorted back to front.
// Kept apart from the GL code so batching is tested and measured headless.
#pragma once

#include <vector>

#include "host/core/scene.h"
#include "host/render/camera.h"
#include "host/render/material.h"
#include "host/render/mesh.h"

namespace host::render {

struct Instance {
    glm::mat4 model;
};

/// Meshes sharing one mesh and one material: one instanced draw call.
struct Batch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    std::vector<glm::mat4> models;
};

/// Camera-facing geometry built on the CPU (lines and particles), drawn with one material.
struct DynamicDraw {
    const Material* material = nullptr;
    std::vector<Vertex> vertices;  ///< Triangle list, world space.
    /// Distance from the camera, for the back-to-front order.
    float depth = 0;
};

struct DrawList {
    std::vector<Batch> opaque;
    /// Back to front; consecutive entries with the same mesh and material share a draw.
    std::vector<Batch> transparent;
    /// Back to front, after the transparent meshes.
    std::vector<DynamicDraw> dynamic;
    /// Draw calls these batches take.
    int drawCalls() const;
    /// Entities drawn.
    int instanceCount() const;
};

/// Gathers every visible renderer of the scene as seen from camera with the given aspect (width / height).
void buildDrawList(Scene& scene, const Camera& camera, float aspect, DrawList& out);

/// The camera that draws the scene: the scene's main camera entity's Camera, else the first Camera; null if none.
Camera* findCamera(Scene& scene);

}  // namespace host::render
