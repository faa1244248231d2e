#include "platform/gui/GuiWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/gui/Joystick.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"
#include "platform/render/Rendering.h"

namespace platform {
namespace {

constexpr Color kPanel{0.10f, 0.13f, 0.18f, 0.82f};
constexpr Color kPanelHover{0.17f, 0.22f, 0.30f, 0.88f};
constexpr Color kPanelPressed{0.06f, 0.08f, 0.11f, 0.92f};
constexpr Color kPanelDisabled{0.22f, 0.22f, 0.24f, 0.55f};
constexpr Color kEdge{1.0f, 1.0f, 1.0f, 0.22f};
constexpr Color kAccent{0.96f, 0.56f, 0.16f, 1.0f};
constexpr Color kTextColor{1.0f, 1.0f, 1.0f, 1.0f};

template <class T>
T* live(GameObject& object) {
    T* c = object.getComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool takesPress(const Component* widget) {
    const auto* selectable = dynamic_cast<const Selectable*>(widget);
    return selectable && selectable->interactable();
}

// Below this many pixels DejaVu Sans stops being readable on a software-rasterised window, so a
// canvas scaled down for a small window keeps its text at least this large.
constexpr float kSmallestText = 12.0f;

float textSizeFor(const GuiRect& r, const Text& text, float scale) {
    const bool fitted = text.fontSize() <= 0.0f;
    const float designed = fitted ? 14.0f : text.fontSize();
    const float scaled = fitted ? std::clamp(r.height * 0.55f, 14.0f * scale, 30.0f * scale) : designed * scale;
    // A text designed smaller than the floor keeps its designed size.
    return std::max(scaled, std::min(kSmallestText, designed));
}

// Hairlines stay a pixel and a half at least, so that they do not flicker away when scaled down.
float lineWidth(float designed, float scale) { return std::max(1.5f, designed * scale); }

Color faded(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

void drawImage(const GuiRect& r, const UIImage& image, float scale) {
    const Color fill = image.fill();
    const Color edge = image.outline();
    const float rounding = image.rounding() * scale, outline = lineWidth(2.0f, scale);
    const Sprite* sprite = image.sprite().get();
    if (sprite && !sprite->texture.empty()) {
        // The picture carries its own shape in its alpha; the outline still follows the shape.
        Gui::texture(r, *sprite, image.color());
        if (edge.a <= 0.0f) return;
        if (image.shape() == ImageShape::Circle) Gui::circleOutline(r.center(), 0.5f * std::min(r.width, r.height), edge, outline);
        else Gui::rectOutline(r, edge, rounding, outline);
        return;
    }
    switch (image.shape()) {
        case ImageShape::Rect:
            Gui::rect(r, fill, rounding);
            if (edge.a > 0.0f) Gui::rectOutline(r, edge, rounding, outline);
            break;
        case ImageShape::Circle: {
            const float radius = 0.5f * std::min(r.width, r.height);
            Gui::circle(r.center(), radius, fill);
            if (edge.a > 0.0f) Gui::circleOutline(r.center(), radius, edge, outline);
            break;
        }
        case ImageShape::Star:
            Gui::star(r, fill);
            break;
    }
}

}  // namespace

Component* WidgetPass::Entry::widget() const {
    if (button) return button;
    if (toggle) return toggle;
    if (slider) return slider;
    return joystick;
}

void WidgetPass::collect(GameObject& object, const ScreenRect& parent, float scale, float screenHeight) {
    if (!object.activeSelf()) return;
    ScreenRect own = parent;
    // A canvas starts a new frame: its pages lie in the safe area, in its own scale.
    if (const auto* canvas = live<CanvasScaler>(object)) {
        own = CanvasScaler::canvasRect();
        scale = canvas->scale();
    }
    if (auto* layout = live<RectTransform>(object)) {
        const RectTransform::Placed placed = layout->placeIn(own, scale);
        own = placed.rect;
        scale = placed.scale;
        // The object's own scale grows or shrinks it about its centre, with what is inside it, and
        // its turn about z turns what it draws itself: how an animation pulses or spins a mark.
        const Transform& t = object.transform();
        const Vector3 grow = t.localScale();
        if (grow.x != 1.0f || grow.y != 1.0f) {
            const float w = own.width * grow.x, h = own.height * grow.y;
            own = {own.x + 0.5f * (own.width - w), own.y + 0.5f * (own.height - h), w, h};
            scale *= 0.5f * (std::abs(grow.x) + std::abs(grow.y));
        }
        Entry e;
        e.rect = GuiRect::fromScreen(own, screenHeight);
        e.scale = scale;
        if (t.localRotation() != math::identity) {
            const float z = t.localEulerAngles().z;
            e.turn = z > 180.0f ? z - 360.0f : z;
        }
        e.button = live<Button>(object);
        e.toggle = live<Toggle>(object);
        e.slider = live<Slider>(object);
        e.joystick = live<Joystick>(object);
        e.text = live<Text>(object);
        e.image = live<UIImage>(object);
        if (e.button || e.toggle || e.slider || e.joystick || e.text || e.image) entries_.push_back(e);
    }
    for (Transform* child : object.transform().children()) collect(child->gameObject(), own, scale, screenHeight);
}

void WidgetPass::run(World& world) {
    entries_.clear();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (GameObject* root : world.roots()) collect(*root, {0.0f, 0.0f, w, h}, 1.0f, h);
    deliverPointer();
    draw();
}

void WidgetPass::deliverPointer() {
    const Vector2 mouse = Input::mousePosition();
    const Vector2 pointer{mouse.x, static_cast<float>(Screen::height()) - mouse.y};
    const Entry* top = nullptr;
    if (Input::mousePresent()) {
        for (const Entry& e : entries_) {
            if (e.widget() && e.rect.contains(pointer)) top = &e;
        }
    }
    hovered_ = top ? top->widget() : nullptr;

    if (Input::getMouseButtonDown(0)) pressed_ = top && takesPress(top->widget()) ? top->widget() : nullptr;
    Component* pressed = pressed_.get();
    const Entry* pressedEntry = nullptr;
    for (const Entry& e : entries_) {
        if (pressed && e.widget() == pressed) pressedEntry = &e;
    }
    // A widget that went away or stopped taking presses while held lets go.
    if (pressed && (!pressedEntry || !takesPress(pressed))) {
        pressed_.reset();
        return;
    }
    if (!pressedEntry) return;
    // The release frame counts too: the pointer may have moved on since the last frame.
    if (pressedEntry->slider && (Input::getMouseButton(0) || Input::getMouseButtonUp(0))) {
        const GuiRect& r = pressedEntry->rect;
        const float inset = 0.5f * std::min(r.height, r.width);
        const float t = std::clamp((pointer.x - r.x - inset) / std::max(r.width - 2.0f * inset, 1.0f), 0.0f, 1.0f);
        Slider& slider = *pressedEntry->slider;
        slider.setValue(slider.minValue() + t * (slider.maxValue() - slider.minValue()));
    }
    if (Input::getMouseButtonUp(0) || !Input::getMouseButton(0)) {
        const bool over = top == pressedEntry;
        pressed_.reset();
        if (!over) return;
        if (pressedEntry->button) pressedEntry->button->press();
        else if (pressedEntry->toggle) pressedEntry->toggle->setIsOn(!pressedEntry->toggle->isOn());
    }
}

void WidgetPass::draw() const {
    if (!Gui::drawing()) return;
    const Component* pressed = pressed_.get();
    const Component* hovered = hovered_.get();
    for (const Entry& e : entries_) {
        const GuiRect& r = e.rect;
        const float hairline = lineWidth(1.5f, e.scale);
        // y points down on the screen, so a counter-clockwise turn is a negative one there.
        if (e.turn != 0.0f) Gui::beginRotation(-e.turn, r.center());
        if (e.image) drawImage(r, *e.image, e.scale);
        if (e.joystick) e.joystick->draw();
        const Component* widget = e.widget();
        const bool enabled = !widget || takesPress(widget);
        const Color panel = !enabled ? kPanelDisabled
                            : widget == pressed && widget == hovered ? kPanelPressed
                            : widget == hovered ? kPanelHover
                                                : kPanel;
        if (e.button && e.image) {
            // The image is the button's face; hovering lightens it, pressing darkens it. A button
            // that cannot be pressed keeps its face as it is: it is often a panel or a veil.
            const float rounding = e.image->shape() == ImageShape::Rect ? e.image->rounding() * e.scale : 0.5f * std::min(r.width, r.height);
            if (enabled && widget == pressed && widget == hovered) Gui::rect(r, {0.0f, 0.0f, 0.0f, 0.22f}, rounding);
            else if (enabled && widget == hovered) Gui::rect(r, {1.0f, 1.0f, 1.0f, 0.12f}, rounding);
        } else if (e.button) {
            const float rounding = std::min(12.0f * e.scale, 0.35f * r.height);
            Gui::rect(r, panel, rounding);
            Gui::rectOutline(r, kEdge, rounding, hairline);
        } else if (e.toggle) {
            const float side = std::min(r.height, r.width) * 0.72f;
            const GuiRect box{r.x + 0.5f * (r.height - side), r.y + 0.5f * (r.height - side), side, side};
            Gui::rect(box, e.toggle->isOn() && enabled ? kAccent : panel, 0.22f * side);
            Gui::rectOutline(box, kEdge, 0.22f * side, hairline);
            if (e.toggle->isOn()) {
                const Vector2 a{box.x + 0.22f * side, box.y + 0.52f * side}, b{box.x + 0.42f * side, box.y + 0.72f * side},
                    c{box.x + 0.78f * side, box.y + 0.28f * side};
                Gui::line(a, b, kTextColor, 0.12f * side);
                Gui::line(b, c, kTextColor, 0.12f * side);
            }
        } else if (e.slider && !enabled) {
            // A slider the player cannot move is a progress bar: a full-height track, no knob.
            const float rounding = 0.5f * r.height;
            const float filled = e.slider->normalizedValue() * r.width;
            Gui::rect(r, kPanel, rounding);
            if (filled >= 1.0f) Gui::rect({r.x, r.y, std::max(filled, std::min(r.width, r.height)), r.height}, kAccent, rounding);
            Gui::rectOutline(r, kEdge, rounding, hairline);
        } else if (e.slider) {
            const float inset = 0.5f * std::min(r.height, r.width);
            const float track = std::max(4.0f * e.scale, 0.16f * r.height);
            const float cy = r.y + 0.5f * r.height;
            const float left = r.x + inset, right = r.x + r.width - inset;
            const float knobX = left + e.slider->normalizedValue() * (right - left);
            Gui::rect({left, cy - 0.5f * track, right - left, track}, kPanel, 0.5f * track);
            Gui::rect({left, cy - 0.5f * track, knobX - left, track}, kAccent, 0.5f * track);
            Gui::circle({knobX, cy}, 0.36f * r.height, kTextColor);
            Gui::circleOutline({knobX, cy}, 0.36f * r.height, {0.0f, 0.0f, 0.0f, 0.35f}, hairline);
        }
        if (e.text) {
            GuiRect area = r;
            // A toggle's own label sits to the right of its box.
            if (e.toggle && !e.button) {
                area.x += r.height;
                area.width -= r.height;
            }
            const Color color = enabled ? e.text->color() : faded(e.text->color(), 0.45f);
            Gui::label(area, e.text->text(), color, textSizeFor(r, *e.text, e.scale),
                       e.toggle ? TextAlign::Left : e.text->alignment());
        }
        if (e.turn != 0.0f) Gui::endRotation();
    }
}

}  // namespace platform
