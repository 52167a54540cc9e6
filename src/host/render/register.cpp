// Registers the rendering components and the material and mesh asset kinds; see register.h.
#include "host/render/register.h"

#include "host/content/asset_kinds.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/line_renderer.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/particle_effect.h"

namespace host::render {

void registerComponents() {
    registry().add<MeshFilter>("MeshFilter");
    registry().add<MeshRenderer>("MeshRenderer");
    registry().add<LineRenderer>("LineRenderer");
    registry().add<ParticleEffect>("ParticleEffect");
    registry().add<Camera>("Camera");
    registry().add<Light>("Light");
    content::registerAssetKind(Material::kAssetKind, "materials/",
                               [](const std::string& path, const YAML::Node& d, std::string& error) {
                                   return std::shared_ptr<Asset>(Material::fromYaml(path, d, error));
                               });
    content::registerAssetKind(Mesh::kAssetKind, "mesh/", [](const std::string& path, const YAML::Node&, std::string& error) {
        auto m = Mesh::builtin(path);
        if (!m) {
            error = "a built-in mesh (";
            auto names = Mesh::builtinNames();
            for (std::size_t i = 0; i < names.size(); ++i) error += (i ? ", " : "") + names[i];
            error += ")";
        }
        return std::shared_ptr<Asset>(m);
    });
}

}  // namespace host::render
