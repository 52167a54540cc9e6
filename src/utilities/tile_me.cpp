// TileMe: the tiling step; see tile_me.h.
#include "utilities/tile_me.h"

#include "host/core/entity.h"
#include "host/render/mesh_filter.h"
#include "host/render/renderer.h"

namespace game {

void TileMe::onFirstFrame() {
    host::Renderer& renderer = *entity().getComponentInChildren<host::Renderer>();
    renderer.material();  // the renderer's own copy, so objects sharing the material keep their tiling
    mat = renderer.sharedMaterial();
    mesh = entity().getComponentInChildren<host::MeshFilter>()->mesh;
    const host::Vec3 scale = entity().localScale();
    mat->setTextureScale(host::Material::kMainTex, {scale.x * 0.5f, scale.z * 0.5f});
}

}  // namespace game
