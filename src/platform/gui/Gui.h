#pragma once
// Immediate-mode drawing for onGUI passes (the radar, diagnostics) and for the retained widgets.
// Coordinates are GUI pixels: origin at the top left of the picture, y down, as immediate-mode
// GUIs have it (the retained layout in Layout.h is y up; GuiRect::fromScreen converts).
//
// Calls draw only during the windowed driver's GUI pass (drawing() is true then); anywhere else,
// and in headless runs, they do nothing, so game code calls them without checking. Text
// measuring works everywhere (an estimate without a window), so layouts agree.
//
// Main thread only. Nothing here allocates per call.
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/gui/Layout.h"

namespace platform {

class Sprite;

struct GuiRect {
    float x = 0.0f, y = 0.0f;  // top-left corner
    float width = 0.0f, height = 0.0f;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // A layout rectangle (y up) on a screen `screenHeight` pixels tall.
    static GuiRect fromScreen(const ScreenRect& r, float screenHeight) {
        return {r.x, screenHeight - r.y - r.height, r.width, r.height};
    }
};

enum class TextAlign { Left, Center, Right };

class Gui {
public:
    static constexpr float kTextSize = 20.0f;

    static bool drawing();

    static void rect(const GuiRect& r, Color fill, float rounding = 0.0f);
    static void rectOutline(const GuiRect& r, Color color, float rounding = 0.0f, float thickness = 1.0f);
    // A rectangle whose colour runs from `top` to `bottom`.
    static void rectGradient(const GuiRect& r, Color top, Color bottom);
    static void line(Vector2 from, Vector2 to, Color color, float thickness = 1.0f);
    static void circle(Vector2 center, float radius, Color fill);
    static void circleOutline(Vector2 center, float radius, Color color, float thickness = 1.0f);
    static void triangle(Vector2 a, Vector2 b, Vector2 c, Color fill);
    // A five-pointed star, point up, as large as fits the rectangle, drawn as one smooth shape.
    static void star(const GuiRect& r, Color fill);
    // The sprite's picture stretched over the rectangle, multiplied by `tint` times the sprite's
    // own tint. A sprite without a picture, or whose file is missing or broken (reported once,
    // naming the file), is drawn as a flat rectangle of that colour.
    static void texture(const GuiRect& r, const Sprite& sprite, Color tint = {});
    // Text with its top-left corner at `position`.
    static void text(Vector2 position, std::string_view text, Color color, float size = kTextSize);
    // Text placed in a rectangle: aligned horizontally as asked, centred vertically, with a soft
    // shadow so that it reads over the 3D picture.
    static void label(const GuiRect& r, std::string_view text, Color color, float size = kTextSize,
                      TextAlign align = TextAlign::Center);
    static Vector2 textSize(std::string_view text, float size = kTextSize);

    // Everything drawn between begin and end turns by `degrees` (clockwise on screen) about
    // `pivot`. Rotations do not nest.
    static void beginRotation(float degrees, Vector2 pivot);
    static void endRotation();
};

}  // namespace platform
