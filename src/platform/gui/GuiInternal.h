#pragma once
// Between the GUI layer and Gui's drawing calls: where this frame's drawing goes. Engine-layer
// only (it names the GUI library's types).
struct ImDrawList;
struct ImFont;

namespace platform {

class GuiTextureCache;

struct GuiTarget {
    ImDrawList* list = nullptr;  // null outside a GUI pass
    ImFont* small = nullptr;
    ImFont* large = nullptr;
    ImFont* display = nullptr;  // titles; may be missing, then large serves
    GuiTextureCache* textures = nullptr;  // the GUI layer's pictures; null without a window
    float smallSize = 20.0f;
    float largeSize = 36.0f;
    float displaySize = 120.0f;
};

void guiSetTarget(const GuiTarget& target);

}  // namespace platform
