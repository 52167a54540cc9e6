// Camera: a perspective view from its entity's pose, looking along the entity's forward (+z) axis.
#pragma once

#include <optional>

#include "host/core/component.h"
#include "host/core/fields.h"

namespace host {

class Camera : public Component {
public:
    /// Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    /// Width / height of the narrowest viewport that shows the authored view whole. Narrower viewports widen the
    /// vertical field of view so the horizontal extent seen at this aspect stays in view; wider ones keep
    /// fieldOfView. 0: off (fieldOfView at every aspect).
    float fitAspect = 0.0f;
    /// Clip planes, world units.
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    /// Clear colour behind the scene; with a sky colour, the sky's colour at the horizon.
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    /// The sky straight up: behind the scene runs a gradient from backgroundColor at the horizon to this, with a
    /// glow round the sun. Alpha 0 (the default): no sky, the plain background colour.
    Color skyColor{0, 0, 0, 0};

    /// World to view matrix (right-handed GL view space, so +z forward becomes -z).
    glm::mat4 viewMatrix() const;
    /// The vertical field of view, degrees, used for a viewport of the given aspect (width / height).
    float verticalFieldOfView(float aspect) const;
    /// View to clip matrix for a viewport of the given aspect (width / height).
    glm::mat4 projectionMatrix(float aspect) const;
    /// Where a world point lands in a viewport of the given pixel size, origin top left; empty behind the camera.
    std::optional<Vec2> worldToScreen(Vec3 world, Vec2 viewportSize) const;

    static void declare(Fields<Camera>& f);
};

}  // namespace host
