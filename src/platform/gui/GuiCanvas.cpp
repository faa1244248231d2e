/*
 * Paints the GUI library's triangle lists into a kept texture and lays that texture over the
 * window, so a frame that changes little repaints little. Each draw() runs in a fixed order:
 * ensureTarget() matches the texture to the framebuffer size, redraw() repaints what changed, and
 * composite() blends the covered part onto framebuffer 0. The steps share damage_, which is fed a
 * hash and a box per triangle and answers with the changed and the covered rectangles. A shader or
 * framebuffer failure sets broken_, after which draw() does nothing. Construction, drawing and
 * destruction all need the GL context current.
 */
#include "platform/gui/GuiCanvas.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/diagnostics/Log.h"
#include "platform/render/RendererShaders.h"

namespace platform {
namespace {

// The GUI library's own vertex layout and look: a colour times a texel, blended over.
const char* const kCanvasVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kCanvasFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Laying the kept picture over the window: one texel read straight from the coordinate and
// nothing else, the shape a software rasteriser copies on its fast path.
const char* const kCompositeVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// The texel goes out unscaled because the kept picture already holds premultiplied colour;
// composite() picks its blend factors to match.
const char* const kCompositeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uCanvas;
out vec4 fragColor;
void main() { fragColor = texture(uCanvas, vUv); }
)";

// Folds one word into a running hash whose result depends on the order of the words.
// Multiplication carries only upwards, so the shift brings the high half down where the next word
// can meet it. From h = 0, word 1 gives 0x9e3779b97f4a7c15, which the shift turns into
// 0x9e3779b9e17d05ac.
uint64_t mixWord(uint64_t h, uint32_t word) {
    h = (h ^ word) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 32);
}

// The float's exact bits, copied with memcpy because reading a float through an integer pointer
// breaks the aliasing rules. 0.0 and -0.0 compare equal but have different bits, so they hash
// differently.
uint32_t bitsOf(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Everything that decides how a triangle looks: its three vertices as drawn, its texture and
// its scissor.
uint64_t triangleHash(const ImDrawVert* a, const ImDrawVert* b, const ImDrawVert* c, uint64_t command) {
    // Starting from the command's hash brings in the texture and scissor without mixing them again
    // for each triangle.
    uint64_t h = command;
    for (const ImDrawVert* v : {a, b, c}) {
        h = mixWord(h, bitsOf(v->pos.x));
        h = mixWord(h, bitsOf(v->pos.y));
        h = mixWord(h, bitsOf(v->uv.x));
        h = mixWord(h, bitsOf(v->uv.y));
        h = mixWord(h, v->col);
    }
    return h;
}

}  // namespace

GuiCanvas::GuiCanvas() {
    std::string error;
    program_ = shaders::build(kCanvasVertex, kCanvasFragment, error);
    // Built only when the first program did, so the one test below catches a failure of either.
    if (program_) compositeProgram_ = shaders::build(kCompositeVertex, kCompositeFragment, error);
    if (!compositeProgram_) {
        Log::error("the GUI's shaders did not build, the interface is not drawn: " + error);
        broken_ = true;
        // Leaves before any buffer or vertex array is made; the destructor tests each name, so a
        // half-built canvas can still be destroyed.
        return;
    }
    projection_ = glGetUniformLocation(program_, "uProjection");
    // glUniform1i writes to the program in use, so each is made current first. Both samplers stay
    // on unit 0, the unit the drawing code activates.
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    glUseProgram(compositeProgram_);
    glUniform1i(glGetUniformLocation(compositeProgram_, "uCanvas"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // The vertex array is bound before the buffers because it records the index buffer binding
    // and, at each glVertexAttribPointer, the array buffer bound at that moment. redraw() relies
    // on this when it fills the index buffer without binding it.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Four normalised bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));

    glGenVertexArrays(1, &rectVao_);
    glGenBuffers(1, &rectBuffer_);
    glBindVertexArray(rectVao_);
    glBindBuffer(GL_ARRAY_BUFFER, rectBuffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Four floats per vertex, as composite() writes them: clip-space position, then texture
    // coordinate, the latter 8 bytes into a 16-byte stride.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GuiCanvas::~GuiCanvas() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    for (GLuint buffer : {vertexBuffer_, indexBuffer_, rectBuffer_}) {
        if (buffer) glDeleteBuffers(1, &buffer);
    }
    for (GLuint vao : {vao_, rectVao_}) {
        if (vao) glDeleteVertexArrays(1, &vao);
    }
    for (GLuint program : {program_, compositeProgram_}) {
        if (program) glDeleteProgram(program);
    }
}

// Makes the kept texture match the given size and returns false if it cannot be drawn to. The same
// size returns at once with the picture intact; a new size reallocates the storage under the same
// names and loses the old picture.
bool GuiCanvas::ensureTarget(int width, int height) {
    if (fbo_ && width == width_ && height == height_) return true;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &texture_);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Unsized, blue first: the window's own layout, which a software driver copies fastest.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would count
    // as incomplete. Nearest is enough because composite() maps one texel to one pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::error("the GUI's framebuffer is incomplete: the interface is not drawn");
        broken_ = true;
        return false;
    }
    // Recorded only once the framebuffer is complete, so the early return above cannot accept a
    // size that failed.
    width_ = width;
    height_ = height;
    // A new picture holds nothing yet: every tile is drawn.
    damage_.invalidate();
    // Marks the composite vertices as out of date. They are fractions of the old size, so
    // composite() has to lay them out again even if the same pixel rectangles are covered.
    compositeVersion_ = ~uint64_t{0};
    return true;
}

// The picture is sized in framebuffer pixels: a display 1280 wide at scale 1.5 gives 1920.
// Statistics are cleared first, so a frame that is skipped reports zeros.
void GuiCanvas::draw(const ImDrawData& data) {
    stats_ = {};
    const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // The order of the tests matters: after a failure no GL call is made, and ensureTarget() is
    // not asked for an empty texture.
    if (broken_ || width <= 0 || height <= 0 || !ensureTarget(width, height)) return;
    redraw(data, width, height);
    composite(width, height);
}

// Walks the draw lists twice. The first walk gives damage_ a box and a hash for each triangle; the
// second collects, for each changed rectangle, the indices of the triangles touching it. Only then
// does GL clear and repaint those rectangles. Both walks must visit the same triangles in the same
// order, since triangles_ is matched by position alone.
void GuiCanvas::redraw(const ImDrawData& data, int width, int height) {
    const ImVec2 origin = data.DisplayPos, scale = data.FramebufferScale;
    // Where each triangle lands, cut to its scissor, in framebuffer pixels with y down.
    damage_.begin(width, height);
    triangles_.clear();
    size_t vertexCount = 0;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& list = *data.CmdLists[l];
        vertexCount += static_cast<size_t>(list.VtxBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) continue;  // the game sets none
            // Clip rectangles are in display coordinates, so the origin comes off before scaling.
            // Clamping to the picture also keeps a scissor that moves only outside it from
            // altering the hash below.
            const float clipMinX = std::max((cmd.ClipRect.x - origin.x) * scale.x, 0.0f);
            const float clipMinY = std::max((cmd.ClipRect.y - origin.y) * scale.y, 0.0f);
            const float clipMaxX = std::min((cmd.ClipRect.z - origin.x) * scale.x, static_cast<float>(width));
            const float clipMaxY = std::min((cmd.ClipRect.w - origin.y) * scale.y, static_cast<float>(height));
            uint64_t command = mixWord(0, static_cast<uint32_t>(reinterpret_cast<intptr_t>(cmd.GetTexID())));
            for (float f : {clipMinX, clipMinY, clipMaxX, clipMaxY}) command = mixWord(command, bitsOf(f));
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vtx = list.VtxBuffer.Data + cmd.VtxOffset;
            // Written as t + 2 < ElemCount because the count is unsigned: ElemCount - 2 would wrap
            // to a huge number for an empty command.
            for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
                const ImDrawVert* a = vtx + idx[t];
                const ImDrawVert* b = vtx + idx[t + 1];
                const ImDrawVert* c = vtx + idx[t + 2];
                Triangle tri{std::max((std::min({a->pos.x, b->pos.x, c->pos.x}) - origin.x) * scale.x, clipMinX),
                             std::max((std::min({a->pos.y, b->pos.y, c->pos.y}) - origin.y) * scale.y, clipMinY),
                             std::min((std::max({a->pos.x, b->pos.x, c->pos.x}) - origin.x) * scale.x, clipMaxX),
                             std::min((std::max({a->pos.y, b->pos.y, c->pos.y}) - origin.y) * scale.y, clipMaxY)};
                damage_.add(tri.minX, tri.minY, tri.maxX, tri.maxY, triangleHash(a, b, c, command));
                // Stored even when the scissor hides it entirely, to keep the count in step. A
                // triangle spanning x 50 to 60 under a clip ending at 40 is kept with minX 50 and
                // maxX 40.
                triangles_.push_back(tri);
            }
        }
    }
    damage_.finish();
    stats_.triangles = static_cast<int>(triangles_.size());
    // The texture still holds the right picture, so no GL work is needed here; composite() lays it
    // over the window as before.
    if (damage_.changed().empty()) return;

    // For every changed rectangle, the triangles that reach into it, in their drawing order: each
    // rectangle is cleared and drawn again under its own scissor, so a pixel is drawn once.
    indices_.clear();
    segments_.clear();
    for (const GuiPixelRect& r : damage_.changed()) {
        stats_.changedPixels += r.width * r.height;
        size_t triangle = 0;
        // All lists share one vertex buffer, so each index is shifted by the vertices of the lists
        // before it and by the command's own offset. If the first list has 400 vertices, index 5
        // of the second, at VtxOffset 0, becomes 405. The sums are 32-bit, as they can outgrow
        // ImDrawIdx.
        uint32_t listBase = 0;
        for (int l = 0; l < data.CmdListsCount; ++l) {
            const ImDrawList& list = *data.CmdLists[l];
            for (const ImDrawCmd& cmd : list.CmdBuffer) {
                // Must skip exactly what the first walk skipped, or triangle would point at the
                // wrong boxes from here on.
                if (cmd.UserCallback) continue;
                const size_t first = indices_.size();
                const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
                const uint32_t base = listBase + cmd.VtxOffset;
                for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3, ++triangle) {
                    const Triangle& tri = triangles_[triangle];
                    if (!damage_.intersects(r, tri.minX, tri.minY, tri.maxX, tri.maxY)) continue;
                    indices_.insert(indices_.end(), {base + idx[t], base + idx[t + 1], base + idx[t + 2]});
                }
                if (indices_.size() == first) continue;
                // The command's scissor within the rectangle, turned to GL's y up.
                const float clipMinX = (cmd.ClipRect.x - origin.x) * scale.x, clipMinY = (cmd.ClipRect.y - origin.y) * scale.y;
                const float clipMaxX = (cmd.ClipRect.z - origin.x) * scale.x, clipMaxY = (cmd.ClipRect.w - origin.y) * scale.y;
                // The near edges round down and the far edges up, so partly covered pixels stay
                // inside: a clip from 10.25 to 20.25 becomes 10 to 21, while a far edge of exactly
                // 20 stays 20.
                const int x0 = std::max(r.x, static_cast<int>(clipMinX)), y0 = std::max(r.y, static_cast<int>(clipMinY));
                const int x1 = std::min(r.x + r.width, static_cast<int>(clipMaxX + 0.999f));
                const int y1 = std::min(r.y + r.height, static_cast<int>(clipMaxY + 0.999f));
                if (x1 <= x0 || y1 <= y0) {
                    // Takes back the indices just gathered, so that the next segment starts where
                    // the last kept one ended.
                    indices_.resize(first);
                    continue;
                }
                // GL scissors count from the bottom: in a picture 720 tall, rows 40 to 100 become
                // y 620 with height 60.
                segments_.push_back({static_cast<unsigned>(reinterpret_cast<intptr_t>(cmd.GetTexID())),
                                     {x0, height - y1, x1 - x0, y1 - y0},
                                     first,
                                     static_cast<int>(indices_.size() - first)});
            }
            // Added after all of the list's commands, and in the same list order as the upload
            // below.
            listBase += static_cast<uint32_t>(list.VtxBuffer.Size);
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    // glClear obeys both the colour mask and the scissor, so both are set before clearing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    for (const GuiPixelRect& r : damage_.changed()) {
        // Clears to fully transparent within the rectangle only; the rest of the kept picture
        // survives.
        glScissor(r.x, height - (r.y + r.height), r.width, r.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // With no segments the clear was the whole job: whatever stood in the changed rectangles is
    // gone.
    if (!segments_.empty()) {
        // Colour over as the GUI library blends; alpha accumulated so that the picture holds
        // premultiplied colour, ready to be laid over with (one, one minus alpha).
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        // Over a cleared pixel, white at alpha 0.5 leaves colour 0.5 and alpha 0.5. Using the
        // source alpha factor for alpha too would store 0.25 and let too much of the window
        // through.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program_);
        // Maps display coordinates to clip space, column by column, with y turned over. For a 1280
        // by 720 display at origin 0, x runs from -1 to 1 and y from 1 at the top to -1 at the
        // bottom. The origin is part of the matrix, so vertices are uploaded unshifted.
        const float l = origin.x, r = origin.x + data.DisplaySize.x, t = origin.y, b = origin.y + data.DisplaySize.y;
        const float projection[16] = {2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1.0f, 0,
                                      (r + l) / (l - r), (t + b) / (b - t), 0, 1.0f};
        glUniformMatrix4fv(projection_, 1, GL_FALSE, projection);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        // Asking for fresh storage lets the driver leave the old block to draws still reading it,
        // instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(ImDrawVert)), nullptr, GL_STREAM_DRAW);
        size_t offset = 0;
        for (int i = 0; i < data.CmdListsCount; ++i) {
            const ImDrawList& list = *data.CmdLists[i];
            const size_t bytes = static_cast<size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), list.VtxBuffer.Data);
            offset += bytes;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                     GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        // Segments follow the command order within each rectangle, which keeps later widgets on
        // top of earlier ones.
        for (const Segment& s : segments_) {
            glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
            glBindTexture(GL_TEXTURE_2D, s.texture);
            // With an index buffer bound, the pointer argument is a byte offset into it, not an
            // address.
            glDrawElements(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(s.firstIndex * sizeof(uint32_t)));
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindVertexArray(0);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Runs on each draw that gets this far, even if nothing was repainted, because the kept texture is
// not itself the window. Only covered rectangles are drawn, which spares blending the empty part
// of the picture.
void GuiCanvas::composite(int width, int height) {
    // The vertices depend on the covered rectangles and the picture size. The version tracks the
    // former; ensureTarget() resets it when the size changes.
    if (damage_.coverageVersion() != compositeVersion_) {
        compositeVersion_ = damage_.coverageVersion();
        rectVertices_.clear();
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        for (const GuiPixelRect& r : damage_.covered()) {
            // Pixels with y down become texture coordinates with y up. In a picture 720 tall, a
            // rectangle at y 0 with height 72 gets v from 0.9 to 1.0, which is clip-space y from
            // 0.8 to 1.0.
            const float u0 = static_cast<float>(r.x) / w, u1 = static_cast<float>(r.x + r.width) / w;
            const float v0 = 1.0f - static_cast<float>(r.y + r.height) / h, v1 = 1.0f - static_cast<float>(r.y) / h;
            // Two triangles making the rectangle, corners in the order the fast path looks for.
            const float corners[6][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}};
            for (const auto& c : corners) rectVertices_.insert(rectVertices_.end(), {c[0] * 2.0f - 1.0f, c[1] * 2.0f - 1.0f, c[0], c[1]});
        }
        compositeVertices_ = static_cast<int>(rectVertices_.size() / 4);
        glBindBuffer(GL_ARRAY_BUFFER, rectBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rectVertices_.size() * sizeof(float)), rectVertices_.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    // Counted outside the rebuild above, since draw() clears the statistics each time while the
    // vertices may be reused.
    for (const GuiPixelRect& r : damage_.covered()) stats_.coveredPixels += r.width * r.height;
    if (compositeVertices_ == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The source factor is one because the colour was multiplied by its alpha when it was painted.
    // White at half alpha is stored as 0.5; multiplying again would add only 0.25 and darken the
    // interface.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(compositeProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(rectVao_);
    glDrawArrays(GL_TRIANGLES, 0, compositeVertices_);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDisable(GL_BLEND);
}

}  // namespace platform
