// Paints the big map's pictures from the islands the game builds and writes them under
// content/UI/Textures/Map/. Run it after changing an island prefab, its terrain or where the
// world places it (a test fails while the committed pictures are stale):
//
//   build/tools/map/aerolith_map              # writes the pictures
//   build/tools/map/aerolith_map --check      # exit 1, naming the stale ones, if any differ
//   build/tools/map/aerolith_map --content DIR
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "MapCheck.h"
#include "MapPainter.h"
#include "app/Launch.h"
#include "platform/content/Content.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"

int main(int argc, char** argv) {
    std::string content = AEROLITH_CONTENT_DIR;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--check") {
            check = true;
        } else if (arg == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else {
            std::fprintf(stderr, "usage: aerolith_map [--check] [--content DIR]\n");
            return 2;
        }
    }
    try {
        platform::setContentRoot(content);
        app::registerTypes();
        platform::Engine engine;
        platform::Layers::loadFromContent();
        const map_pictures::IslandGroup group = map_pictures::readIslandGroup();
        const auto pictures = map_pictures::allPictures(group);
        if (check) {
            const std::vector<std::string> stale = map_pictures::stalePictures(pictures, content);
            for (const std::string& s : stale) std::printf("stale: %s\n", s.c_str());
            return stale.empty() ? 0 : 1;
        }
        for (const map_pictures::Picture& picture : pictures) {
            std::string error;
            if (!platform::writePng(std::filesystem::path(content) / picture.path, picture.image, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            std::printf("wrote %s (%dx%d)\n", picture.path.c_str(), picture.image.width, picture.image.height);
        }
        std::printf("the map shows %.0f m a side\n", 2.0 * group.halfExtent);
        for (const auto& island : group.islands) {
            std::printf("%s: x %.0f..%.0f z %.0f..%.0f\n", std::string(platform::enumName(island.island)).c_str(),
                        island.minX, island.maxX, island.minZ, island.maxZ);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aerolith_map: %s\n", e.what());
        return 1;
    }
    return 0;
}
