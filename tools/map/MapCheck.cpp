/*
 * Reads each picture's file back and holds it against the fresh painting: first whether it can be
 * read, then its size, then its bytes. The first test that fails ends that picture's turn, so a
 * picture adds at most one entry.
 */
#include "MapCheck.h"

#include <cstdlib>

namespace map_pictures {

std::vector<std::string> stalePictures(const std::vector<Picture>& pictures, const std::filesystem::path& contentRoot) {
    std::vector<std::string> stale;
    for (const Picture& picture : pictures) {
        std::string error;
        const auto file = platform::readPng(contentRoot / picture.path, error);
        if (!file) {
            stale.push_back(picture.path + ": " + error);
            continue;
        }
        if (file->width != picture.image.width || file->height != picture.image.height) {
            stale.push_back(picture.path + ": " + std::to_string(file->width) + "x" + std::to_string(file->height) +
                            ", painted " + std::to_string(picture.image.width) + "x" + std::to_string(picture.image.height));
            continue;
        }
        // One index walks both buffers, which works because the sizes were found equal above.
        for (size_t i = 0; i < file->rgba.size(); ++i) {
            if (std::abs(static_cast<int>(file->rgba[i]) - static_cast<int>(picture.image.rgba[i])) > 3) {
                // Four bytes make a pixel: in a 384 wide picture, byte 1540 is pixel 385, reported
                // as (1, 1).
                const size_t pixel = i / 4;
                stale.push_back(picture.path + ": differs first at pixel (" + std::to_string(pixel % picture.image.width) +
                                ", " + std::to_string(pixel / picture.image.width) + ")");
                break;
            }
        }
    }
    return stale;
}

}  // namespace map_pictures
