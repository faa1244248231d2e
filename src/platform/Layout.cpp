/*
 * Keeps the screen size and works out where interface rectangles fall on it. screenRect climbs to
 * the nearest ancestor with a RectTransform, asks for that one's screen rectangle and passes it to
 * rectIn, which applies anchors, pivot and offsets; the climb ends at the full screen. Nothing is
 * cached, so a new size shows in the next query.
 */
#include "platform/Layout.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace platform {
namespace {

// The size a phone in landscape and the desktop window start with.
int screenWidth = 1280;
int screenHeight = 720;

}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::setSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::warning("Screen: a size of " + std::to_string(width) + "x" + std::to_string(height) +
                     " is refused; it stays " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
        return;
    }
    screenWidth = width;
    screenHeight = height;
}

void RectTransform::reflect(ClassBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin).field("anchorMax", &RectTransform::anchorMax);
    b.field("pivot", &RectTransform::pivot).field("anchoredPosition", &RectTransform::anchoredPosition);
    b.field("sizeDelta", &RectTransform::sizeDelta);
}

// Anchors and pivot are fractions. In a 1280x720 parent at the origin, anchors and pivot of (1,
// 1), sizeDelta (200, 100) and anchoredPosition (-10, -10) put the reference at (1280, 720) and
// the corner at (1070, 610).
ScreenRect RectTransform::rectIn(const ScreenRect& parent) const {
    const Vector2 origin = parent.min();
    const Vector2 extent{parent.width, parent.height};
    const Vector2 areaMin = origin + anchorMin * extent;
    const Vector2 areaMax = origin + anchorMax * extent;
    // With equal anchors the area is empty and sizeDelta is the whole size; otherwise it adds to
    // the stretched span.
    const Vector2 size = areaMax - areaMin + sizeDelta;
    const Vector2 reference = areaMin + pivot * (areaMax - areaMin);
    const Vector2 corner = reference + anchoredPosition - pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

ScreenRect RectTransform::screenRect() const {
    const RectTransform* parentRect = nullptr;
    for (Transform* t = transform().parent(); t && !parentRect; t = t->parent())
        parentRect = t->gameObject().getComponent<RectTransform>();
    const ScreenRect parent = parentRect ? parentRect->screenRect()
                                         : ScreenRect{0.0f, 0.0f, static_cast<float>(Screen::width()),
                                                      static_cast<float>(Screen::height())};
    return rectIn(parent);
}

void registerLayoutTypes() { TypeRegistry::add<RectTransform>(); }

}  // namespace platform
