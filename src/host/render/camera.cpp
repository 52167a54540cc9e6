// Camera: view and projection matrices and world-to-screen projection; see camera.h.
#include "host/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "host/core/entity.h"

namespace host {

void Camera::declare(Fields<Camera>& f) {
    f.field("fieldOfView", &Camera::fieldOfView, between(1, 179))
        .field("nearClip", &Camera::nearClip, atLeast(0.0001))
        .field("farClip", &Camera::farClip, atLeast(0.001))
        .field("backgroundColor", &Camera::backgroundColor);
}

glm::mat4 Camera::viewMatrix() const {
    // Left-handed, so that with forward +z and up +y the world's +x is to the right of the screen.
    Vec3 eye = entity().position();
    Quat r = entity().rotation();
    return glm::lookAtLH(eye, eye + r * axis::forward, r * axis::up);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.f, nearClip, farClip);
}

std::optional<Vec2> Camera::worldToScreen(Vec3 world, Vec2 size) const {
    glm::vec4 clip = projectionMatrix(size.y > 0 ? size.x / size.y : 1.f) * viewMatrix() * glm::vec4(world, 1);
    if (clip.w <= 1e-6f) return std::nullopt;
    Vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    return Vec2{(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
}

}  // namespace host
