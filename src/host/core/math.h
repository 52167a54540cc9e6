// The game's math rules on top of GLM: normalising, equality, stepping towards goals, rotations, rounding.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace host {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
/// Linear RGBA, each channel 0..1.
using Color = glm::vec4;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
/// Forward is +z: the camera looks down +z towards the wall.
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace axis

/// Unit vector along v, or zero when |v| <= 0.00001.
Vec3 normalize(Vec3 v);
/// True when the squared length of a - b is below 1e-10.
bool approximatelyEqual(Vec3 a, Vec3 b);
float distance(Vec3 a, Vec3 b);
/// Moves current towards target by at most maxStep; lands exactly on target when within reach.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxStep);
/// Scalar move-towards with the same landing rule.
float moveTowards(float current, float target, float maxStep);
/// Turns current towards target by at most maxRadians, keeping current's length.
Vec3 rotateTowards(Vec3 current, Vec3 target, float maxRadians);
/// Rotation whose forward (+z) axis points along direction, with world up as up; identity for a zero direction.
Quat lookRotation(Vec3 direction, Vec3 up = axis::up);
/// Rotation from Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
Quat eulerDegrees(Vec3 degrees);
Quat eulerDegrees(float x, float y, float z);
/// Euler angles in degrees (0..360) of q, the inverse of eulerDegrees.
Vec3 toEulerDegrees(Quat q);
/// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Defined for every
/// float: NaN, infinities and values too large to have a fraction come back unchanged.
float roundHalfToEven(float value);
/// Clamps value into [0, 1].
float clamp01(float value);

}  // namespace host
