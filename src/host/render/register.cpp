// Registers the rendering components; see register.h.
#include "host/render/register.h"

#include "host/core/scene.h"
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
    // A scene without a camera to draw it shows a black screen: it must name one that has a Camera.
    registry().addSceneCheck("main camera", [](const Scene& scene, std::vector<SceneIssue>& issues) {
        const Entity* camera = scene.mainCamera().get();
        if (!camera)
            issues.push_back({{}, "mainCamera", "the entity with the Camera that draws the scene; none is named"});
        else if (!camera->find<Camera>())
            issues.push_back(
                {{}, "mainCamera", "an entity with a Camera to draw the scene; '" + camera->name() + "' has none"});
    });
}

}  // namespace host::render
