#pragma once
// Whether the committed map pictures are the ones the islands paint today.
#include <filesystem>
#include <string>
#include <vector>

#include "MapPainter.h"

namespace map_pictures {

// The pictures whose file under `contentRoot` is missing, of another size, or differs from the
// painting by more than rounding (one channel off by more than 3 of 255) anywhere. Each entry
// names the file and why.
std::vector<std::string> stalePictures(const std::vector<Picture>& pictures, const std::filesystem::path& contentRoot);

}  // namespace map_pictures
