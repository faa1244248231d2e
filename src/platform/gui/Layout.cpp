#include "platform/gui/Layout.h"

#include "platform/content/Fields.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"

namespace platform {
void RectTransform::reflect(ClassBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin).field("anchorMax", &RectTransform::anchorMax);
    b.field("pivot", &RectTransform::pivot).field("anchoredPosition", &RectTransform::anchoredPosition);
    b.field("sizeDelta", &RectTransform::sizeDelta);
}

ScreenRect RectTransform::rectIn(const ScreenRect& parent) const {
    const Vector2 origin = parent.min();
    const Vector2 extent{parent.width, parent.height};
    const Vector2 areaMin = origin + anchorMin * extent;
    const Vector2 areaMax = origin + anchorMax * extent;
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
