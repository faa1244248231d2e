/*
 * Works out where a widget lies in window pixels, from the outermost rectangle inwards. placed()
 * recurses up the parents until no RectTransform is left above, starts there from the canvas
 * rectangle or the whole window, and placeIn() derives each child from its parent on the way back.
 * The scale travels along with the rectangle, because a group shrunk to fit must shrink its
 * descendants too. No result is cached, so a query repeats the walk and sees the current fields
 * and window.
 */
#include "platform/gui/Layout.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"

namespace platform {
namespace {

// The window less its unsafe edges; the whole window when the insets leave nothing.
ScreenRect safeArea() {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const ScreenInsets in = Screen::safeInsets();
    // The origin is the bottom left, so the left and bottom insets move it while the right and top
    // ones only cut the size. A 1280x720 window with insets of 40 left and 20 top gives (40, 0,
    // 1240, 700).
    const ScreenRect safe{in.left, in.bottom, w - in.left - in.right, h - in.bottom - in.top};
    return safe.width >= 1.0f && safe.height >= 1.0f ? safe : ScreenRect{0.0f, 0.0f, w, h};
}

}  // namespace

void RectTransform::reflect(ClassBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin).field("anchorMax", &RectTransform::anchorMax);
    b.field("pivot", &RectTransform::pivot).field("anchoredPosition", &RectTransform::anchoredPosition);
    b.field("sizeDelta", &RectTransform::sizeDelta);
}

// Example: in a 1280x720 parent at the origin, with anchors and pivot at (1, 1), anchoredPosition
// (-10, -10), sizeDelta (100, 40) and scale 2, the size is 200x80 and the corner (1280 - 20 - 200,
// 720 - 20 - 80) = (1060, 620).
ScreenRect RectTransform::rectIn(const ScreenRect& parent, float scale) const {
    const Vector2 origin = parent.min();
    const Vector2 extent{parent.width, parent.height};
    const Vector2 areaMin = origin + anchorMin * extent;
    const Vector2 areaMax = origin + anchorMax * extent;
    const Vector2 size = areaMax - areaMin + sizeDelta * scale;
    const Vector2 reference = areaMin + pivot * (areaMax - areaMin);
    const Vector2 corner = reference + anchoredPosition * scale - pivot * size;
    return {corner.x, corner.y, size.x, size.y};
}

RectTransform::Placed RectTransform::placeIn(const ScreenRect& parent, float scale) const {
    ScreenRect rect = rectIn(parent, scale);
    // Only a group pinned to a point is moved: a stretched one follows its parent already.
    const bool pinned = anchorMin == anchorMax;
    const bool onCanvas = CanvasScaler::find(gameObject()) != nullptr;
    if (!pinned || !onCanvas) return {rect, scale};
    const ScreenRect area = CanvasScaler::canvasRect();
    // A group too large for the window shrinks, about its pivot, until it fits...
    const float fit = std::min({1.0f, area.width / std::max(rect.width, 1.0f), area.height / std::max(rect.height, 1.0f)});
    // The rectangle is computed again at the smaller scale so that its offset shrinks with its
    // size. A 1600x600 group in a 1280x720 area has a fit of 0.8 and becomes 1280x480.
    if (fit < 1.0f) {
        scale *= fit;
        rect = rectIn(parent, scale);
    }
    // ...and one that reaches past an edge moves back inside.
    rect.x = std::clamp(rect.x, area.x, std::max(area.x, area.x + area.width - rect.width));
    // std::clamp needs its lower bound not above its upper one; the inner max ensures that when
    // rounding leaves the rectangle slightly larger than the area.
    rect.y = std::clamp(rect.y, area.y, std::max(area.y, area.y + area.height - rect.height));
    return {rect, scale};
}

RectTransform::Placed RectTransform::placed() const {
    const RectTransform* parentRect = nullptr;
    // Ancestors without a RectTransform are passed over; they do not end the search.
    for (Transform* t = transform().parent(); t && !parentRect; t = t->parent())
        parentRect = t->gameObject().getComponent<RectTransform>();
    if (parentRect) {
        const Placed parent = parentRect->placed();
        // Uses the parent's resulting scale, which may be smaller than the canvas's own.
        return placeIn(parent.rect, parent.scale);
    }
    const CanvasScaler* canvas = CanvasScaler::find(gameObject());
    if (!canvas) return {rectIn({0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}), 1.0f};
    return placeIn(CanvasScaler::canvasRect(), canvas->scale());
}

ScreenRect RectTransform::screenRect() const { return placed().rect; }

float CanvasScaler::scaleFor(float width, float height) const {
    // The logarithms below need positive ratios.
    if (!(referenceResolution.x > 0.0f) || !(referenceResolution.y > 0.0f) || !(width > 0.0f) || !(height > 0.0f))
        return 1.0f;
    const float byWidth = std::log2(width / referenceResolution.x);
    const float byHeight = std::log2(height / referenceResolution.y);
    // A 2560x720 window on the default reference gives logs of 1 and 0, so a match of 0.5 yields 2
    // ^ 0.5, about 1.41. The match is not clamped: values outside 0..1 extrapolate.
    return std::exp2(byWidth + (byHeight - byWidth) * matchWidthOrHeight);
}

float CanvasScaler::scale() const {
    return scaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

const CanvasScaler* CanvasScaler::find(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (const auto* scaler = t->gameObject().getComponent<CanvasScaler>()) return scaler;
    }
    return nullptr;
}

float CanvasScaler::scaleOf(const GameObject& object) {
    const CanvasScaler* canvas = find(object);
    return canvas ? canvas->scale() : 1.0f;
}

ScreenRect CanvasScaler::canvasRect() { return safeArea(); }

void CanvasScaler::reflect(ClassBuilder<CanvasScaler>& b) {
    b.field("referenceResolution", &CanvasScaler::referenceResolution);
    b.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void registerLayoutTypes() {
    TypeRegistry::add<RectTransform>();
    TypeRegistry::add<CanvasScaler>();
}

}  // namespace platform
