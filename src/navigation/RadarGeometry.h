#pragma once
// The radar's arithmetic, apart from the scene so that it can be checked by itself: where the
// square sits on the screen, where a world point lands on it, where a marker out of range
// sticks to its edge and how large each icon is drawn. Screen positions are GUI pixels (origin
// top left, y down); world x runs to the right of the radar and world z (north) up it.
//
// Pure functions, no allocation.
#include <string_view>

#include "common/SharedTypes.h"
#include "platform/core/Enums.h"
#include "platform/core/Math.h"
#include <array>

namespace Aerolith {

enum class Alignment { None = 0, LeftTop = 1, RightTop = 2, LeftBot = 3, RightBot = 4, MiddleTop = 5, MiddleBot = 6 };

}  // namespace Aerolith

template <>
struct platform::EnumNames<Aerolith::Alignment> {
    static constexpr std::array<std::string_view, 7> names{"None", "LeftTop", "RightTop", "LeftBot",
                                                         "RightBot", "MiddleTop", "MiddleBot"};
};

namespace Aerolith {
namespace radar {

// Top-left corner of the square of side `size` on a screen `width` x `height` pixels, the
// offset already added. Half the width is a whole-number division, so odd widths round down.
platform::Vector2 placement(Alignment alignment, int width, int height, float size, platform::Vector2 offset);

// The designer's range value turned into metres for a screen `screenHeight` pixels tall: a
// taller screen shows more ground, as the radar grows with it.
float rangeMetres(float designValue, float screenHeight);
// World metres per radar pixel after the screen adjustment: up to five times finer on tall
// screens, never coarser on small ones.
float adjustedScale(float scale, float screenHeight);

// Screen position of world point `pos` on the radar centred at `centre`, seen from `player`.
// Points beyond `range` are pulled in to the range circle along their own direction.
platform::Vector2 project(const platform::Vector3& pos, const platform::Vector3& player, platform::Vector2 centre,
                          float range, float scale);

// Horizontal distance (x and z) at most `range`.
bool withinRange(const platform::Vector3& pos, const platform::Vector3& player, float range);

// True when an icon `textureWidth` pixels wide, centred on `projected`, belongs inside the
// radar of half-side `halfSide`; otherwise it is drawn on the edge.
bool insideTest(platform::Vector2 projected, platform::Vector2 centre, float halfSide, int textureWidth);

// Centre of an icon stuck to the edge of the square in the marker's direction from `reference`
// (the scale does not apply: the edge is where the square ends).
platform::Vector2 edgePosition(const platform::Vector3& marker, const platform::Vector3& reference,
                               platform::Vector2 topLeft, float halfSide);

// Divisor of the free-mode icon side: the job point to fly to stands out in Job mode.
float freeModeSizeDivisor(std::string_view tag, GameMode mode, bool inside);

}  // namespace radar
}  // namespace Aerolith
