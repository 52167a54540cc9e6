// Mesh: triangles with normals, UVs and vertex colours. Built-in meshes are made in code and shared by name:
// "mesh/cube", "mesh/plane", "mesh/sphere", "mesh/capsule", "mesh/cylinder", "mesh/quad" and the multiplier
// badges "mesh/badge-0" (blank) to "mesh/badge-9", gold plates that read "x2" to "x9".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/fields.h"
#include "host/core/math.h"

namespace host {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    /// Multiplied with the material colour (white for plain meshes; badges draw their digit with it).
    Vec4 color{1, 1, 1, 1};
};

class Mesh : public Asset {
public:
    static constexpr const char* kAssetKind = "mesh";

    std::vector<Vertex> vertices;
    /// Triangle list, three indices per triangle.
    std::vector<std::uint32_t> indices;

    /// Unique per mesh object: the batching key.
    std::uint64_t id() const { return id_; }
    /// Half extents of the local bounding box around the origin-centred bounds.
    Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    void computeBounds();

    /// The shared built-in mesh at path ("mesh/cube"); null for an unknown name.
    static std::shared_ptr<Mesh> builtin(const std::string& path);
    /// Every built-in path, for messages.
    static std::vector<std::string> builtinNames();

private:
    std::uint64_t id_ = nextId();
    static std::uint64_t nextId();
};

using MeshRef = std::shared_ptr<Mesh>;

}  // namespace host
