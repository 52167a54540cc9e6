// TileMe: repeats a scaled surface's main texture in proportion to its size instead of stretching it, once,
// on its first frame, from the local scale of its own entity.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"
#include "host/render/material.h"
#include "host/render/mesh.h"

namespace game {

class TileMe : public host::Component {
public:
    /// Sets the "_MainTex" tiling of the first renderer's own material to half the local x and z scale.
    void onFirstFrame() override;

    /// The mesh and material taken at the first frame (null before it), for inspection.
    const host::MeshRef& tiledMesh() const { return mesh; }
    const host::MaterialRef& tiledMaterial() const { return mat; }

private:
    host::MeshRef mesh;
    host::MaterialRef mat;
};

}  // namespace game
