// The game's math rules; see math.h.
#include "host/core/math.h"

#include <cmath>
#include <glm/gtx/euler_angles.hpp>

namespace host {

namespace {
constexpr float kNormalizeEpsilon = 0.00001f;
constexpr float kEqualEpsilonSquared = 1e-10f;
}  // namespace

Vec3 normalize(Vec3 v) {
    float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec3(0.0f);
}

bool approximatelyEqual(Vec3 a, Vec3 b) {
    Vec3 d = a - b;
    return glm::dot(d, d) < kEqualEpsilonSquared;
}

float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep) {
    Vec3 d = target - current;
    float sq = glm::dot(d, d);
    if (sq == 0.0f || (maxStep >= 0.0f && sq <= maxStep * maxStep)) return target;
    return current + d / std::sqrt(sq) * maxStep;
}

float moveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) return target;
    return current + (target > current ? maxStep : -maxStep);
}

Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians) {
    float len = glm::length(current);
    Vec3 from = normalize(current);
    Vec3 to = normalize(target);
    if (from == Vec3(0.0f) || to == Vec3(0.0f)) return current;
    float cosAngle = glm::clamp(glm::dot(from, to), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    if (angle <= maxRadians) return to * len;
    Vec3 axisOfTurn = glm::cross(from, to);
    if (glm::dot(axisOfTurn, axisOfTurn) < 1e-12f) {
        // Opposite directions: any perpendicular axis will do; prefer turning about world up.
        axisOfTurn = std::fabs(from.y) < 0.99f ? glm::cross(from, axis::up) : glm::cross(from, axis::right);
    }
    Quat turn = glm::angleAxis(maxRadians, glm::normalize(axisOfTurn));
    return glm::normalize(turn * from) * len;
}

Quat lookRotation(Vec3 direction, Vec3 up) {
    Vec3 f = normalize(direction);
    if (f == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along up: pick any right axis so the result stays a valid rotation.
        r = glm::cross(axis::forward, f);
        if (glm::dot(r, r) < 1e-12f) r = axis::right;
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat eulerDegrees(Vec3 d) {
    const Vec3 half = glm::radians(d) * 0.5f;
    // Yaw about y, then pitch about x, then roll about z (applied to a vector in the order z, x, y): the product
    // angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward) without its terms that are products with an
    // axis's zeros: the same figures (at most a zero's sign differs) for a third of the work, and every animated
    // bone comes here each frame.
    // An axis at zero (most of a bone's keys turn it about one axis) skips the calls: cos(±0) is 1 and sin(±0)
    // is that same zero, exactly.
    const float cy = half.y == 0 ? 1.0f : std::cos(half.y), sy = half.y == 0 ? half.y : std::sin(half.y);
    const float cx = half.x == 0 ? 1.0f : std::cos(half.x), sx = half.x == 0 ? half.x : std::sin(half.x);
    const float cz = half.z == 0 ? 1.0f : std::cos(half.z), sz = half.z == 0 ? half.z : std::sin(half.z);
    const float w = cy * cx, x = cy * sx, y = sy * cx, z = 0.0f - sy * sx;
    return Quat(w * cz - z * sz, x * cz + y * sz, y * cz - x * sz, w * sz + z * cz);
}

Quat eulerDegrees(float x, float y, float z) { return eulerDegrees(Vec3(x, y, z)); }

Vec3 toEulerDegrees(Quat q) {
    glm::mat4 m = glm::mat4_cast(q);
    float x = 0, y = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.0f);
        if (deg[i] < 0) deg[i] += 360.0f;
    }
    return deg;
}

float roundHalfToEven(float value) {
    // From 2^23 up every float is whole; infinities and NaN come back as they are.
    if (!(std::fabs(value) < 8388608.0f)) return value;
    float rounded = std::round(value);  // halves away from zero
    if (std::fabs(rounded - value) == 0.5f && std::fmod(rounded, 2.0f) != 0.0f) rounded -= std::copysign(1.0f, value);
    return std::copysign(rounded, value);  // -0.4 rounds to -0
}

float clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

}  // namespace host
