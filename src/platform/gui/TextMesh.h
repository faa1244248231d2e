#pragma once
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace platform {

// A line of text at a point of the world, always turned to face the camera, its letters
// `characterSize` metres tall (so it shrinks with distance). Drawn in the GUI pass over the
// 3D picture; text too small to read (under 4 pixels) is not drawn, nor text behind a collider
// as seen from the camera (a building between the camera and a clock on a tower hides it).
class TextMesh : public Component {
public:
    std::string text;
    float characterSize = 1.0f;
    Color color;
    static void reflect(ClassBuilder<TextMesh>& b);
    void onGUI() override;
};

}  // namespace platform
