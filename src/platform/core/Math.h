#pragma once
// Vector maths in the game's conventions: y up, forward +z, right +x (a left-handed frame),
// degrees for every angle the game sees, Euler angles applied Z first, then X, then Y, and read
// back in 0..360. The numbers are the ordinary ones; only their reading as a frame differs.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

namespace math {

inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline const Quaternion identity{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation by Euler angles in degrees: about Z, then X, then Y.
Quaternion euler(const Vector3& degrees);
Quaternion euler(float x, float y, float z);
// The Euler angles of a rotation, each in [0, 360).
Vector3 eulerAngles(const Quaternion& rotation);
Quaternion angleAxis(float degrees, const Vector3& axis);
// The rotation whose forward is `forward` and whose up lies in the plane of `forward` and `up`.
Quaternion lookRotation(const Vector3& forward, const Vector3& up = math::up);

// Wraps an angle into [0, 360).
float repeatAngle(float degrees);
// Unsigned angle between two vectors in degrees (0..180); 0 when either is zero.
float angle(const Vector3& a, const Vector3& b);
// Unsigned angle with the sign of axis . (a x b); + when that product is 0.
float signedAngle(const Vector3& a, const Vector3& b, const Vector3& axis);
float clamp01(float v);
// Interpolation by a fraction clamped to 0..1, the easing used throughout the game.
float lerp(float a, float b, float t);
Vector3 lerp(const Vector3& a, const Vector3& b, float t);
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
// Spherical interpolation of two vectors by a fraction clamped to 0..1: the direction turns
// through the angle between them while the length goes linearly from one to the other. Vectors
// pointing nearly the same way, or either of zero length, are interpolated linearly.
Vector3 slerp(const Vector3& a, const Vector3& b, float t);
float moveTowards(float current, float target, float maxDelta);

}  // namespace math
}  // namespace platform
