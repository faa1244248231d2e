#pragma once
// The window's size in pixels (points on a high-density screen). The windowed driver writes it
// each frame; a headless run keeps the default, so layouts and projections still compute.
//
// The safe area is the part of the window the player can see and reach: a desktop window is safe
// all over, a phone's display loses its rounded corners and its notch. It is kept as the pixels
// cut off each edge, so that it follows the window when the window changes size.
namespace platform {

struct ScreenInsets {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
};

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 pixel are refused and the old size kept.
    static void setSize(int width, int height);

    static ScreenInsets safeInsets();
    // Negative insets are taken as 0.
    static void setSafeInsets(ScreenInsets insets);
};

}  // namespace platform
