// Registers the rendering components; see register.h.
#include "host/render/register.h"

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
}

}  // namespace host::render
