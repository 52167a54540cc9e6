// DrawList: what one frame draws, gathered from the scene without touching GL. Opaque mesh renderers are
// grouped into one instanced batch per mesh-material pair; transparent ones are sorted back to front.
// Kept apart from the GL code so batching is tested and measured headless. A list kept from frame to frame
// reuses its buffers: once a steady scene's batches have grown to their size, building a frame allocates nothing.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host/core/frame_key.h"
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
    /// The models mirror the mesh (negative scale on one or three axes), which turns its winding around.
    bool mirrored = false;
};

/// Camera-facing geometry built on the CPU (lines and particles), drawn with one material.
struct DynamicDraw {
    const Material* material = nullptr;
    std::vector<Vertex> vertices;  ///< Triangle list, world space.
    /// Distance from the camera, for the back-to-front order.
    float depth = 0;
};

struct DrawList {
    /// One batch per mesh-material pair (and winding), in the order the pairs first appeared.
    std::vector<Batch> opaque;
    /// Back to front; neighbours with the same mesh and material are merged into one batch.
    std::vector<Batch> transparent;
    /// Back to front, after the transparent meshes.
    std::vector<DynamicDraw> dynamic;
    /// Draw calls these batches take: one per entry.
    int drawCalls() const;
    /// Entities drawn.
    int instanceCount() const;

    /// Buffers buildDrawList keeps between frames.
    struct Scratch {
        struct PairKey {
            std::uint64_t mesh, material;
            bool mirrored;
            bool operator==(const PairKey&) const = default;
        };
        struct PairHash {
            std::size_t operator()(const PairKey& k) const;
        };
        struct Pending {
            float depth;
            std::uint32_t order;  ///< Scene order, so equal depths keep it.
            bool mirrored;
            const Mesh* mesh;
            const Material* material;
            glm::mat4 model;
        };
        std::unordered_map<PairKey, std::size_t, PairHash> opaqueSlots;
        std::vector<Pending> transparent;
        std::vector<Batch> spareBatches;
        std::vector<DynamicDraw> spareDraws;
        std::vector<Vec3> points;
    } scratch;
};

/// Gathers every visible renderer of the scene as seen from camera with the given aspect (width / height).
void buildDrawList(Scene& scene, const Camera& camera, float aspect, DrawList& out);

/// Appends to `key` everything the list draws: meshes, materials (their content, with their identity), models
/// and vertices, in draw order. Two lists with equal keys draw the same pixels from the same camera and light.
void addToKey(const DrawList& list, FrameKey& key);

/// Whether faces whose corners run clockwise on screen (y up, as glFrontFace counts) are the front ones, for
/// meshes wound counter-clockwise seen from outside, drawn with viewProj and a mirrored or plain model.
bool frontFaceClockwise(const glm::mat4& viewProj, bool mirroredModel);

/// The light's view-projection for a shadow map of `mapSize` texels square, for light travelling along `lightDir`
/// (unit): fitted around what the camera sees out to `distance` (world units) and every opaque batch of `list`
/// that can cast into it, snapped to whole texels so the shadows stand still while the camera does. False when no
/// caster is near the view (nothing to draw into the map).
bool shadowViewProj(const DrawList& list, const Camera& camera, float aspect, Vec3 lightDir, float distance,
                    int mapSize, glm::mat4& out);

/// The camera that draws the scene: the scene's main camera entity's Camera, else the first Camera; null if none.
Camera* findCamera(Scene& scene);

}  // namespace host::render
