/*
 * Turns world positions and designer settings into radar pixels, each function working from its
 * arguments alone. Offsets from the player have their z negated on the way to the screen, because
 * north is up while screen y grows downwards. insideTest takes a point that is already projected,
 * while edgePosition starts again from world positions and needs only their direction.
 */
#include "navigation/RadarGeometry.h"

#include <algorithm>
#include <cmath>

namespace Aerolith::radar {

using platform::Vector2;
using platform::Vector3;

Vector2 placement(Alignment alignment, int width, int height, float size, Vector2 offset) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float halfW = static_cast<float>(width / 2);
    Vector2 p{0.0f, 0.0f};
    switch (alignment) {
        case Alignment::None:
        case Alignment::LeftTop: break;
        case Alignment::RightTop: p = {w - size, 0.0f}; break;
        case Alignment::LeftBot: p = {0.0f, h - size}; break;
        case Alignment::RightBot: p = {w - size, h - size}; break;
        // The top-middle radar hangs one radar side below the top edge, clear of the top bar.
        case Alignment::MiddleTop: p = {halfW - size * 0.5f, size}; break;
        case Alignment::MiddleBot: p = {halfW - size * 0.5f, h - size}; break;
    }
    return p + offset;
}

float rangeMetres(float designValue, float screenHeight) {
    // Zero would divide by zero below. A value of 500 on a 1000 pixel screen gives 2000 metres.
    if (designValue == 0.0f) return 0.0f;
    return screenHeight / designValue * 1000.0f;
}

// At height 2000 a scale of 4 becomes 2; below 1000 the divisor stays 1.
float adjustedScale(float scale, float screenHeight) { return scale / std::clamp(screenHeight / 1000.0f, 1.0f, 5.0f); }

Vector2 project(const Vector3& pos, const Vector3& player, Vector2 centre, float range, float scale) {
    Vector2 v{pos.x - player.x, -(pos.z - player.z)};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // The pull to the range circle happens in metres, before scaling. With range 250, an offset of
    // (300, -400) has length 500 and becomes (150, -200); scale 2 then puts it (75, -100) from the
    // centre.
    if (length > range && length > 0.0f) v *= range / length;
    if (scale <= 0.0f) scale = 1.0f;
    return centre + v / scale;
}

bool withinRange(const Vector3& pos, const Vector3& player, float range) {
    const float dx = pos.x - player.x;
    const float dz = pos.z - player.z;
    return dx * dx + dz * dz <= range * range;
}

bool insideTest(Vector2 projected, Vector2 centre, float halfSide, int textureWidth) {
    const Vector2 d = projected - centre;
    // With half side 100 and a 21 pixel icon, half the icon rounds down to 10, so the distance
    // must stay below 120.
    return std::sqrt(d.x * d.x + d.y * d.y) + static_cast<float>(textureWidth / 2) < 1.3f * halfSide;
}

Vector2 edgePosition(const Vector3& marker, const Vector3& reference, Vector2 topLeft, float halfSide) {
    const float dx = marker.x - reference.x;
    const float dy = -(marker.z - reference.z);
    const auto sign = [](float v) { return v < 0.0f ? -1.0f : 1.0f; };
    float ex = 0.0f;
    float ey = 0.0f;
    // The longer axis decides which side is hit, and the other is shortened in proportion. For
    // half side 100 and a marker 200 east and 50 north, ex is 100 and ey is -25, so the icon lands
    // at topLeft + (200, 75).
    if (std::fabs(dx) > std::fabs(dy)) {
        ex = halfSide * sign(dx);
        ey = std::fabs(ex / dx) * dy;
    } else if (dy != 0.0f) {
        ey = halfSide * sign(dy);
        ex = dx * std::fabs(ey / dy);
    } else {
        // On top of the reference there is no direction; the top edge, as a zero dy counts positive.
        ey = halfSide;
    }
    return {ex + halfSide + topLeft.x, ey + halfSide + topLeft.y};
}

float freeModeSizeDivisor(std::string_view tag, GameMode mode, bool inside) {
    // Tested before the mode, so a runway marker inside the radar gets 1.5 in Job mode too. A
    // divisor below 1 enlarges: a side of 20 over 0.5 is 40.
    if (inside && tag == "RunwayMarker") return 1.5f;
    const bool job = tag == "JobRadarMarker";
    if (mode == GameMode::Job) return job ? 0.5f : 1.7f;
    return job ? 0.7f : 1.0f;
}

}  // namespace Aerolith::radar
