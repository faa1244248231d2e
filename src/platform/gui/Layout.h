#pragma once
// Where retained UI widgets sit on the screen. A RectTransform places its object's rectangle
// relative to the rectangle of the nearest parent that has one, or to the whole screen:
//
//   anchorMin, anchorMax  corners of the anchor area, as fractions (0..1) of the parent's
//                         rectangle, (0, 0) at the bottom left
//   sizeDelta             pixels added to the anchor area's size (the whole size when the
//                         anchors meet at a point)
//   pivot                 the point of the rectangle, in fractions of its size, that
//                         anchoredPosition places
//   anchoredPosition      pixels from the anchor reference point (the anchor area's point at the
//                         pivot fractions) to the pivot
//
// Pixels are the window's (points on a high-density screen), y up from the bottom left, the
// frame of Input::mousePosition. Screen holds the window's size: the windowed driver writes it
// each frame; a headless run keeps the default so layouts still compute.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/Screen.h"

namespace platform {

struct ScreenRect {
    float x = 0.0f, y = 0.0f;  // bottom-left corner
    float width = 0.0f, height = 0.0f;
    bool contains(Vector2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The rectangle on the screen, in the parents' current layout.
    ScreenRect screenRect() const;
    // The rectangle inside a given parent rectangle.
    ScreenRect rectIn(const ScreenRect& parent) const;

    static void reflect(ClassBuilder<RectTransform>& b);
};

// Adds RectTransform to the TypeRegistry.
void registerLayoutTypes();

}  // namespace platform
