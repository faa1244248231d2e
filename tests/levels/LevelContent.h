#pragma once
// The shipped content with the small test layout of tests/levels/content laid over it, for runs
// of the built game: missions 0 and 24 and a level of each training group near the City's pad.
// With stand-ins (the level pictures), each aeroplane name those levels fly is filled by the
// Devezorad, which reaches their gates and finish zone in seconds; the levels' side of the game
// is what those pictures show. The scenario runs fly the levels' own aeroplanes.
#include <filesystem>
#include <string>

#include "../app/AppTestSupport.h"

namespace levels_testing {

inline std::filesystem::path levelContent(const app_test::TempDir& dir, bool standIns = true) {
    namespace fs = std::filesystem;
    const fs::path content = dir / "content";
    fs::copy(AEROLITH_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::copy(AEROLITH_TEST_DIR "/levels/content", content, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!standIns) return content;
    fs::create_directories(content / "Planes");
    for (const char* plane : {"PLZ 104", "Piper PA46", "Beech Baron"}) {
        fs::copy_file(content / "Helicopters" / "Devezorad.json", content / "Planes" / (std::string(plane) + ".json"),
                      fs::copy_options::overwrite_existing);
    }
    return content;
}

}  // namespace levels_testing
