#include "platform/gui/TextMesh.h"

#include "platform/content/Fields.h"
#include "platform/core/Transform.h"
#include "platform/gui/Gui.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "platform/render/Screen.h"

namespace platform {

void TextMesh::reflect(ClassBuilder<TextMesh>& b) {
    b.field("text", &TextMesh::text).field("characterSize", &TextMesh::characterSize).field("color", &TextMesh::color);
}

namespace {

// Whether a collider stands between the camera and a point: the GUI pass has no depth buffer,
// so a world-space text asks the physics world instead. Half a metre of slack keeps the wall
// the text is fixed to from hiding it.
bool hiddenFrom(const Vector3& eye, const Vector3& point) {
    const Vector3 toPoint = point - eye;
    const float distance = glm::length(toPoint);
    if (!(distance > 0.5f)) return false;
    RaycastHit hit;
    return Physics::raycast(eye, toPoint / distance, hit, distance - 0.5f);
}

}  // namespace

void TextMesh::onGUI() {
    if (!Gui::drawing() || text.empty()) return;
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    const RenderView& view = RenderView::last();
    Vector2 pixel;
    float depth = 0.0f;
    const Vector3 position = transform().position();
    if (!view.project(position, width, height, pixel, depth)) return;
    if (hiddenFrom(view.eye, position)) return;
    // Metres at this depth as a share of the screen's half height.
    const float size = characterSize * view.focalY * 0.5f * height / depth;
    if (size < 4.0f) return;
    const Vector2 extent = Gui::textSize(text, size);
    Gui::label({pixel.x - extent.x * 0.5f, pixel.y - extent.y * 0.5f, extent.x, extent.y}, text, color, size);
}

}  // namespace platform
