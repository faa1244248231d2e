#pragma once
// The window's size in pixels (points on a high-density screen). The windowed driver writes it
// each frame; a headless run keeps the default, so layouts and projections still compute.
namespace platform {

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 pixel are refused and the old size kept.
    static void setSize(int width, int height);
};

}  // namespace platform
