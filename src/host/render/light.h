// Light: the scene's directional light, shining along its entity's forward axis, with soft wrap-around
// shading, a small highlight and a sky/ground ambient term so unlit sides never go black; it casts shadows
// from a shadow map.
#pragma once

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class Light : public Component {
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    /// Ambient light from above and from below, added to every lit surface.
    Color ambientSky{0.45f, 0.5f, 0.6f, 1};
    Color ambientGround{0.25f, 0.23f, 0.2f, 1};
    /// Opaque objects cast shadows onto everything lit (a shadow map drawn from the light each frame).
    bool shadows = true;
    /// How far from the camera shadows reach, world units; the map's texels spread over this much of the view.
    float shadowDistance = 40;

    /// The direction the light travels, world space, unit length.
    Vec3 direction() const;

    static void declare(Fields<Light>& f);
};

}  // namespace host
