#pragma once
// Pictures for the GUI, by their path under content/ ("UI/Textures/Coin.png"). A file is decoded
// the first time it is asked for and kept; its GL texture is made the first time it is drawn.
// A file that is missing or cannot be decoded is reported once, naming it, and stays unusable:
// the caller draws its flat colour instead, every frame, without asking the disk again.
//
// Decoding needs no GL, so it works (and is tested) anywhere; upload and release need the GUI
// layer's GL context current. The cache never frees GL textures on its own: its owner calls
// release() while the context still exists.
//
// Main thread only. A path already asked for is found without allocating.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/render/RendererImage.h"

namespace platform {

class GuiTextureCache {
public:
    struct Entry {
        Image picture;         // the decoded pixels; emptied once uploaded
        int width = 0, height = 0;
        unsigned texture = 0;  // the GL name once uploaded, 0 before
    };

    // Files are looked for under `root`; an empty root means the game's content root at the time
    // of the lookup.
    explicit GuiTextureCache(std::filesystem::path root = {});

    // The decoded picture, or null when the file cannot be used.
    Entry* find(std::string_view path);
    // The GL texture of a usable picture, made now if need be; 0 when there is none.
    unsigned texture(std::string_view path);
    // Frees every GL texture; the decoded entries are forgotten too, so a later lookup decodes
    // again.
    void release();

    // How many times a file has been read from disk (each path once, usable or not).
    int decodes() const { return decodes_; }

private:
    struct Slot {
        bool usable = false;
        Entry entry;
    };
    std::filesystem::path root_;
    std::map<std::string, Slot, std::less<>> slots_;
    int decodes_ = 0;
};

}  // namespace platform
