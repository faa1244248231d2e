/*
 * Takes a GUI picture from file to GL texture in two steps: find decodes it into a slot, and
 * texture calls find, uploads the pixels and then drops them. Both steps leave their result in the
 * slot, so repeated calls end at a lookup. Pointers from find stay good while other pictures are
 * added, since map nodes do not move, but release ends them.
 */
#include "platform/gui/GuiTextures.h"

#include <epoxy/gl.h>

#include "platform/content/Content.h"
#include "platform/diagnostics/Log.h"

namespace platform {

GuiTextureCache::GuiTextureCache(std::filesystem::path root) : root_(std::move(root)) {}

GuiTextureCache::Entry* GuiTextureCache::find(std::string_view path) {
    // An empty path means no picture: nothing is logged, stored or counted as a decode.
    if (path.empty()) return nullptr;
    if (auto it = slots_.find(path); it != slots_.end()) return it->second.usable ? &it->second.entry : nullptr;

    ++decodes_;
    const std::filesystem::path file = (root_.empty() ? contentRoot() : root_) / std::filesystem::path(path);
    Slot slot;
    std::string error;
    if (auto picture = readPng(file, error); picture && picture->width > 0 && picture->height > 0) {
        slot.usable = true;
        slot.entry.width = picture->width;
        slot.entry.height = picture->height;
        slot.entry.picture = std::move(*picture);
    } else {
        // readPng names the file and says why; the widget shows its flat colour from now on.
        Log::error("GUI picture " + std::string(path) + " is not usable (" + error + "); drawing its colour instead");
    }
    // Failures are stored as well, which is what stops the next call at the lookup above.
    auto [it, inserted] = slots_.emplace(std::string(path), std::move(slot));
    return it->second.usable ? &it->second.entry : nullptr;
}

unsigned GuiTextureCache::texture(std::string_view path) {
    Entry* entry = find(path);
    if (!entry) return 0;
    if (entry->texture) return entry->texture;
    // The picture is made mid-frame: whatever texture the renderer left bound stays bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // This filter needs the full mipmap chain generated below; without it the texture would be
    // incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry->width, entry->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 entry->picture.rgba.data());
    // Icons are drawn smaller than their pictures; mipmaps keep them from shimmering.
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    // From here on the name marks the entry as uploaded, so the emptied pixels are not sent again;
    // width and height stay readable in the entry.
    entry->texture = name;
    entry->picture = {};
    return name;
}

void GuiTextureCache::release() {
    for (auto& [path, slot] : slots_) {
        // The name is 0 for unusable files and for pictures decoded but not yet drawn.
        if (slot.entry.texture) {
            const GLuint name = slot.entry.texture;
            glDeleteTextures(1, &name);
        }
    }
    slots_.clear();
}

}  // namespace platform
