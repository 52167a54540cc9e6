// Camera: view and projection matrices and world-to-screen projection; see camera.h.
#include "host/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "host/core/entity.h"

namespace host {

void Camera::declare(Fields<Camera>& f) {
    HOST_FIELD(f, fieldOfView, between(1, 179));
    HOST_FIELD(f, fitAspect, atLeast(0));
    HOST_FIELD(f, nearClip, atLeast(0.0001));
    HOST_FIELD(f, farClip, atLeast(0.001));
    HOST_FIELD(f, backgroundColor);
    HOST_FIELD(f, skyColor);
}

glm::mat4 Camera::viewMatrix() const {
    // Left-handed, so that with forward +z and up +y the world's +x is to the right of the screen.
    Vec3 eye = entity().position();
    Quat r = entity().rotation();
    return glm::lookAtLH(eye, eye + r * axis::forward, r * axis::up);
}

float Camera::verticalFieldOfView(float aspect) const {
    if (fitAspect <= 0 || aspect <= 0 || aspect >= fitAspect) return fieldOfView;
    // Same horizontal half-angle as fieldOfView gives at fitAspect: tan(h/2) = tan(v/2) * aspect.
    float halfTan = std::tan(glm::radians(fieldOfView) * 0.5f) * fitAspect / aspect;
    return std::min(glm::degrees(2 * std::atan(halfTan)), 179.0f);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(verticalFieldOfView(aspect)), aspect > 0 ? aspect : 1.f, nearClip,
                                 farClip);
}

std::optional<Vec2> Camera::worldToScreen(Vec3 world, Vec2 size) const {
    glm::vec4 clip = projectionMatrix(size.y > 0 ? size.x / size.y : 1.f) * viewMatrix() * glm::vec4(world, 1);
    if (clip.w <= 1e-6f) return std::nullopt;
    Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    return Vec2{(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
}

}  // namespace host
