/*
 * Rotation, angle and interpolation helpers over glm, stateless, taking and returning angles in
 * degrees. euler and eulerAngles share the order Ry * Rx * Rz, so a change to one needs the same
 * change in the other. The lerp and slerp functions limit t to 0..1 and so never run past their
 * end points.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace platform::math {

// The axis may have any length except zero, which cannot be normalised.
Quaternion angleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

Quaternion euler(float x, float y, float z) {
    // The rightmost factor acts first: a vector is turned about z, then x, then y.
    return angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward);
}

Quaternion euler(const Vector3& degrees) { return euler(degrees.x, degrees.y, degrees.z); }

float repeatAngle(float degrees) {
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below, while 725 gives 5.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

Vector3 eulerAngles(const Quaternion& rotation) {
    // With R = Ry * Rx * Rz, row 1 is (cx*sz, cx*cz, -sx) and column 2 is (sy*cx, -sx, cy*cx).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    auto at = [&m](int row, int col) { return m[col][row]; };  // glm is column-major
    // Rounding can push the entry just past 1, where asin would return NaN.
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        // x from asin lies within 90 degrees of zero, so cx is positive here and cancels out of
        // both atan2 calls. Nearer than about 0.26 degrees to vertical it is too small to rely on.
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: Y and Z turn about the same axis, so put it all on Y.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {repeatAngle(glm::degrees(x)), repeatAngle(glm::degrees(y)), repeatAngle(glm::degrees(z))};
}

Quaternion lookRotation(const Vector3& forwardDir, const Vector3& upDir) {
    if (glm::dot(forwardDir, forwardDir) < 1e-12f) return identity;
    const Vector3 f = glm::normalize(forwardDir);
    Vector3 r = glm::cross(upDir, f);
    // The cross product vanishes when upDir is zero or parallel to f. The substitute is up, or
    // right when f is itself close to vertical, so it is never parallel to f.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? up : right, f);
    r = glm::normalize(r);
    // f and r are unit length and at right angles, so u needs no normalising. This order of
    // factors keeps the basis right-handed, as quat_cast requires.
    const Vector3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float angle(const Vector3& a, const Vector3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    // A zero vector has no direction; it gives 0 instead of a division by zero.
    if (denom < 1e-15f) return 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)));
}

float signedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
    const float unsignedAngle = angle(a, b);
    // From x to y about z is +90, from y to x is -90. Parallel and opposite vectors have no cross
    // product and keep the unsigned value.
    return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Vector3 lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * clamp01(t); }
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, clamp01(t)); }

// Turns the direction and blends the length separately: from (2,0,0) to (0,4,0) at t = 0.5 the
// result points halfway between them with length 3.
Vector3 slerp(const Vector3& a, const Vector3& b, float t) {
    t = clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    const Vector3 da = a / la, db = b / lb;
    const float cosine = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float theta = std::acos(cosine);
    // Both this case and the nearly opposite one below avoid dividing by a sine close to zero.
    if (theta < 1e-4f) return lerp(a, b, t);
    Vector3 direction;
    if (cosine < -0.9999f) {
        // Opposite directions: any axis at right angles to them serves; take the one nearest to x.
        Vector3 axis = glm::cross(da, Vector3{0.0f, 1.0f, 0.0f});
        // The first cross product vanishes when da lies along y, and x is then at right angles to
        // it.
        if (glm::length(axis) < 1e-4f) axis = glm::cross(da, Vector3{1.0f, 0.0f, 0.0f});
        axis = glm::normalize(axis);
        direction = da * std::cos(theta * t) + glm::cross(axis, da) * std::sin(theta * t);
    } else {
        const float s = std::sin(theta);
        direction = da * (std::sin((1.0f - t) * theta) / s) + db * (std::sin(t * theta) / s);
    }
    return direction * (la + (lb - la) * t);
}

float moveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot: from 9 to 10 by at most 3 gives exactly 10,
    // from 0 it gives 3.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace platform::math
