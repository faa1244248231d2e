#pragma once
// The shipped content with the small test layout of tests/levels/content laid over it, for runs
// of the built game in the levels' own aeroplanes: missions 0, 1 and 24 and a level of each
// training group near the City's pad, and a take-off from the Airport's main runway. Mission 1's
// only gate stands round its start, so that it is won as the aeroplane appears.
#include <filesystem>

#include "../app/AppTestSupport.h"

namespace levels_testing {

inline std::filesystem::path levelContent(const app_test::TempDir& dir) {
    namespace fs = std::filesystem;
    const fs::path content = dir / "content";
    fs::copy(AEROLITH_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::copy(AEROLITH_TEST_DIR "/levels/content", content, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return content;
}

}  // namespace levels_testing
