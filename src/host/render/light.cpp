// Light: the directional light's fields and direction; see light.h.
#include "host/render/light.h"

#include "host/core/entity.h"

namespace host {

void Light::declare(Fields<Light>& f) {
    f.field("color", &Light::color)
        .field("intensity", &Light::intensity, atLeast(0))
        .field("ambientSky", &Light::ambientSky)
        .field("ambientGround", &Light::ambientGround)
        .field("shadows", &Light::shadows)
        .field("shadowDistance", &Light::shadowDistance, atLeast(0.1));
}

Vec3 Light::direction() const { return glm::normalize(entity().rotation() * axis::forward); }

}  // namespace host
