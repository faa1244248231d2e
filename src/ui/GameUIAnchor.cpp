/*
 * Moves a left or right display group sideways to the screen's edge. start() reads the designer's
 * offset once, place() measures the area and writes the RectTransform, and update() repeats
 * place() when the window size differs from the one last placed for.
 */
#include "ui/GameUIAnchor.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Layout.h"

float GameUIAnchor::sidewaysPosition() const {
    const float distance = std::clamp(ratio * 0.5f, 0.0f, maxDistance);
    if (left) return -distance;
    if (right) return distance;
    return 0.0f;
}

void GameUIAnchor::start() {
    // Zero means unset; left at zero, the clamp would hold the group in the middle.
    if (maxDistance == 0.0f) maxDistance = kDefaultMaxDistance;
    // Read before place() overwrites the same field, or the shift would be counted into the
    // margin.
    if (const platform::RectTransform* rect = gameObject().getComponent<platform::RectTransform>())
        margin_ = rect->anchoredPosition.x;
    place();
}

void GameUIAnchor::update() {
    if (platform::Screen::width() != placedWidth_ || platform::Screen::height() != placedHeight_) place();
}

void GameUIAnchor::place() {
    placedWidth_ = platform::Screen::width();
    placedHeight_ = platform::Screen::height();
    // The canvas's own units: the layout multiplies positions by the canvas scale, so a canvas
    // scaled up for a large window would otherwise push the groups past the edges.
    const bool onCanvas = platform::CanvasScaler::find(gameObject()) != nullptr;
    const platform::ScreenRect area = onCanvas ? platform::CanvasScaler::canvasRect()
                                               : platform::ScreenRect{0.0f, 0.0f, static_cast<float>(placedWidth_),
                                                                      static_cast<float>(placedHeight_)};
    // For a 1920 by 1080 area at scale 1.5, height is 720 and ratio 1.78; a right group moves 0.89
    // * 720 = 640 units, which the scale turns into 960, half the width.
    const float height = area.height / platform::CanvasScaler::scaleOf(gameObject());
    ratio = area.width / area.height;
    if (!left && !right) return;
    platform::RectTransform* rect = gameObject().getComponent<platform::RectTransform>();
    if (!rect) return;
    rect->anchorMin.x = rect->anchorMax.x = 0.5f;
    rect->anchoredPosition.x = margin_ + sidewaysPosition() * height;
}

void GameUIAnchor::reflect(platform::ClassBuilder<GameUIAnchor>& b) {
    b.field("right", &GameUIAnchor::right);
    b.field("left", &GameUIAnchor::left);
    b.field("maxDistance", &GameUIAnchor::maxDistance);
}
