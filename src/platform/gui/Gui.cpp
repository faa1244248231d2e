#include "platform/gui/Gui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include <imgui.h>

#include "platform/gui/GuiInternal.h"
#include "platform/gui/GuiTextures.h"
#include "platform/render/Rendering.h"

namespace platform {
namespace {

GuiTarget target;
int rotationStart = -1;
float rotationDegrees = 0.0f;
Vector2 rotationPivot{0.0f, 0.0f};

ImU32 toU32(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 im(Vector2 v) { return {v.x, v.y}; }

// The font whose own size is nearest, so that text is scaled as little as possible.
ImFont* fontFor(float size) {
    if (!target.large || size < 0.5f * (target.smallSize + target.largeSize)) return target.small;
    if (!target.display || size < 0.5f * (target.largeSize + target.displaySize)) return target.large;
    return target.display;
}

}  // namespace

void guiSetTarget(const GuiTarget& next) {
    target = next;
    rotationStart = -1;
}

bool Gui::drawing() { return target.list != nullptr; }

void Gui::rect(const GuiRect& r, Color fill, float rounding) {
    if (target.list) target.list->AddRectFilled(im(r.min()), im(r.max()), toU32(fill), rounding);
}

void Gui::rectOutline(const GuiRect& r, Color color, float rounding, float thickness) {
    if (target.list) target.list->AddRect(im(r.min()), im(r.max()), toU32(color), rounding, 0, thickness);
}

void Gui::rectGradient(const GuiRect& r, Color top, Color bottom) {
    if (!target.list) return;
    const ImU32 t = toU32(top), b = toU32(bottom);
    target.list->AddRectFilledMultiColor(im(r.min()), im(r.max()), t, t, b, b);
}

void Gui::line(Vector2 from, Vector2 to, Color color, float thickness) {
    if (target.list) target.list->AddLine(im(from), im(to), toU32(color), thickness);
}

void Gui::circle(Vector2 center, float radius, Color fill) {
    if (target.list) target.list->AddCircleFilled(im(center), radius, toU32(fill));
}

void Gui::circleOutline(Vector2 center, float radius, Color color, float thickness) {
    if (target.list) target.list->AddCircle(im(center), radius, toU32(color), 0, thickness);
}

void Gui::triangle(Vector2 a, Vector2 b, Vector2 c, Color fill) {
    if (target.list) target.list->AddTriangleFilled(im(a), im(b), im(c), toU32(fill));
}

void Gui::star(const GuiRect& r, Color fill) {
    if (!target.list) return;
    constexpr float kPi = 3.14159265f;
    constexpr int kPoints = 10;
    const Vector2 centre = r.center();
    const float outer = 0.5f * std::min(r.width, r.height), inner = 0.42f * outer;
    // Tips and notches in turn, clockwise on the screen (y down), as ImGui winds its shapes.
    ImVec2 points[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        const float a = -0.5f * kPi + static_cast<float>(i) * 0.2f * kPi;
        const float radius = i % 2 == 0 ? outer : inner;
        points[i] = ImVec2(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    // One shape, not ten triangles: each triangle smoothing its own edges left every seam inside
    // the star half covered, a dark pentagram drawn into it. The inside is a fan from the centre,
    // which sees every point of a star, and only the outline gets a smoothing fringe, the way
    // ImGui smooths a convex shape: half a pixel in at full colour, half a pixel out at none.
    ImDrawList& list = *target.list;
    const ImU32 col = toU32(fill), clear = col & ~IM_COL32_A_MASK;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    const float fringe = 0.5f * list._FringeScale;
    list.PrimReserve(kPoints * 3 + kPoints * 6, 1 + kPoints * 2);
    const auto first = static_cast<unsigned>(list._VtxCurrentIdx);
    const unsigned middle = first, innerAt = first + 1;  // inner i at innerAt + 2i, outer i after it
    list.PrimWriteVtx(im(centre), uv, col);
    ImVec2 normals[kPoints];
    for (int i0 = kPoints - 1, i1 = 0; i1 < kPoints; i0 = i1++) {
        const float dx = points[i1].x - points[i0].x, dy = points[i1].y - points[i0].y;
        const float length = std::sqrt(dx * dx + dy * dy);
        normals[i0] = length > 0.0f ? ImVec2(dy / length, -dx / length) : ImVec2(0.0f, 0.0f);
    }
    for (int i0 = kPoints - 1, i1 = 0; i1 < kPoints; i0 = i1++) {
        // The two edges' normals averaged and lengthened to reach the corner's mitre, as far as
        // ImGui lets a sharp corner's mitre go (ten times).
        float mx = 0.5f * (normals[i0].x + normals[i1].x), my = 0.5f * (normals[i0].y + normals[i1].y);
        const float d2 = mx * mx + my * my;
        if (d2 > 0.000001f) {
            const float grow = std::min(1.0f / d2, 100.0f);
            mx *= grow;
            my *= grow;
        }
        list.PrimWriteVtx(ImVec2(points[i1].x - mx * fringe, points[i1].y - my * fringe), uv, col);
        list.PrimWriteVtx(ImVec2(points[i1].x + mx * fringe, points[i1].y + my * fringe), uv, clear);
    }
    for (int i0 = kPoints - 1, i1 = 0; i1 < kPoints; i0 = i1++) {
        const auto in0 = static_cast<ImDrawIdx>(innerAt + 2 * i0), out0 = static_cast<ImDrawIdx>(innerAt + 2 * i0 + 1);
        const auto in1 = static_cast<ImDrawIdx>(innerAt + 2 * i1), out1 = static_cast<ImDrawIdx>(innerAt + 2 * i1 + 1);
        list.PrimWriteIdx(static_cast<ImDrawIdx>(middle));
        list.PrimWriteIdx(in0);
        list.PrimWriteIdx(in1);
        list.PrimWriteIdx(in1);
        list.PrimWriteIdx(in0);
        list.PrimWriteIdx(out0);
        list.PrimWriteIdx(out0);
        list.PrimWriteIdx(out1);
        list.PrimWriteIdx(in1);
    }
}

void Gui::texture(const GuiRect& r, const Sprite& sprite, Color tint) {
    if (!target.list) return;
    const Color c{tint.r * sprite.tint.r, tint.g * sprite.tint.g, tint.b * sprite.tint.b, tint.a * sprite.tint.a};
    const unsigned name = target.textures ? target.textures->texture(sprite.texture) : 0;
    if (!name) {
        rect(r, c);
        return;
    }
    // The GL back-end takes a texture id as the GL name itself.
    target.list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(name)), im(r.min()), im(r.max()),
                          ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), toU32(c));
}

void Gui::text(Vector2 position, std::string_view text, Color color, float size) {
    if (!target.list || text.empty()) return;
    target.list->AddText(fontFor(size), size, im(position), toU32(color), text.data(), text.data() + text.size());
}

Vector2 Gui::textSize(std::string_view text, float size) {
    if (text.empty()) return {0.0f, size};
    if (ImFont* font = target.small ? fontFor(size) : nullptr) {
        const ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
        return {s.x, s.y};
    }
    // Without the font: DejaVu Sans averages a little over half an em per character.
    return {0.55f * size * static_cast<float>(text.size()), size};
}

void Gui::label(const GuiRect& r, std::string_view text, Color color, float size, TextAlign align) {
    if (!target.list || text.empty()) return;
    const Vector2 extent = textSize(text, size);
    const float padding = align == TextAlign::Center ? 0.0f : 0.25f * size;
    float x = r.x + padding;
    if (align == TextAlign::Center) x = r.x + 0.5f * (r.width - extent.x);
    if (align == TextAlign::Right) x = r.x + r.width - padding - extent.x;
    const Vector2 at{std::round(x), std::round(r.y + 0.5f * (r.height - extent.y))};
    const float shadow = std::max(1.0f, size / 18.0f);
    Gui::text(at + Vector2{shadow, shadow}, text, {0.0f, 0.0f, 0.0f, 0.45f * color.a}, size);
    Gui::text(at, text, color, size);
}

void Gui::beginRotation(float degrees, Vector2 pivot) {
    if (!target.list) return;
    rotationStart = target.list->VtxBuffer.Size;
    rotationDegrees = degrees;
    rotationPivot = pivot;
}

void Gui::endRotation() {
    if (!target.list || rotationStart < 0) return;
    const float radians = rotationDegrees * 3.14159265f / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    ImDrawVert* v = target.list->VtxBuffer.Data;
    for (int i = rotationStart; i < target.list->VtxBuffer.Size; ++i) {
        const float dx = v[i].pos.x - rotationPivot.x, dy = v[i].pos.y - rotationPivot.y;
        // y points down, so this turn reads clockwise on the screen.
        v[i].pos = ImVec2(rotationPivot.x + c * dx - s * dy, rotationPivot.y + s * dx + c * dy);
    }
    rotationStart = -1;
}

}  // namespace platform
