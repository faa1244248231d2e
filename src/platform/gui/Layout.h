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
// Rectangles come out in the window's pixels (points on a high-density screen), y up from the
// bottom left, the frame of Input::mousePosition. The pixel fields (anchoredPosition, sizeDelta)
// are canvas units: the pixels of the canvas's reference resolution, multiplied by the scale of
// the CanvasScaler on the nearest ancestor that has one (1 without), so that a page designed at
// 1280x720 keeps its proportions in any window. Screen holds the window's size: the windowed
// driver writes it each frame; a headless run keeps the default so layouts still compute.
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

    // The rectangle on the screen, in the parents' current layout and its canvas's scale.
    ScreenRect screenRect() const;
    // The rectangle inside a given parent rectangle, canvas units taken as `scale` pixels.
    ScreenRect rectIn(const ScreenRect& parent, float scale = 1.0f) const;

    // Where the widget ends up and the scale its children are laid out in. On a canvas a group
    // pinned to a point (anchorMin == anchorMax) stays inside the canvas's rectangle: one larger
    // than it shrinks to fit (its children with it), one reaching past an edge moves back in.
    struct Placed {
        ScreenRect rect;
        float scale = 1.0f;
    };
    Placed placeIn(const ScreenRect& parent, float scale) const;
    Placed placed() const;

    static void reflect(ClassBuilder<RectTransform>& b);
};

// Sizes a canvas (the root of a UI) to the window, as players expect of a game's pages: the page
// is designed at referenceResolution, and one canvas unit becomes
//   scale = 2 ^ lerp(log2(width / reference width), log2(height / reference height), match)
// window pixels. match 0 follows the width, 1 the height; the blend in log space (0.5 for a
// landscape game) keeps a wide window from blowing the pages up and a tall one from shrinking
// them to nothing. Texts, roundings and outlines follow the same scale.
//
// The canvas's own rectangle is the window's safe area (Screen::safeArea), so that groups anchored
// to its edges stay where the player can see and reach them.
class CanvasScaler : public Component {
public:
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;

    // The scale for a window of this size; 1 for a reference or window without an area.
    float scaleFor(float width, float height) const;
    // The scale for the current window.
    float scale() const;

    // The scale the object is laid out in: that of the nearest CanvasScaler on it or above it,
    // 1 when there is none.
    static float scaleOf(const GameObject& object);
    // The nearest CanvasScaler on the object or above it; null when there is none.
    static const CanvasScaler* find(const GameObject& object);
    // The rectangle a canvas lays its pages in: the window's safe area (the whole window when the
    // insets leave nothing of it).
    static ScreenRect canvasRect();

    static void reflect(ClassBuilder<CanvasScaler>& b);
};

// Adds RectTransform and CanvasScaler to the TypeRegistry.
void registerLayoutTypes();

}  // namespace platform
