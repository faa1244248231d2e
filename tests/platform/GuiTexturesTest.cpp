// The GUI's picture cache: each file is read once, whether it is usable or not, and a file that
// cannot be used is reported once by name. Decoding needs no window.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/diagnostics/Log.h"
#include "platform/gui/GuiTextures.h"
#include "support/TempDir.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// A 3x2 picture whose pixels all differ, so that a swapped channel or row shows.
Image sample() {
    Image image;
    image.width = 3;
    image.height = 2;
    for (int i = 0; i < 6; ++i) {
        const auto v = static_cast<uint8_t>(40 * i);
        image.rgba.insert(image.rgba.end(), {v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2), 255});
    }
    return image;
}

class GuiTextures : public ::testing::Test {
protected:
    testing_support::TempDir root;
    std::vector<std::string> errors;

    void SetUp() override {
        fs::create_directories(root / "UI");
        std::string error;
        ASSERT_TRUE(writePng(root / "UI/Good.png", sample(), error)) << error;
        // A PNG signature followed by nonsense, as a truncated download would leave it.
        writeFile(root / "UI/Broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture at all");
        writeFile(root / "UI/Empty.png", "");
        Log::setQuiet(true);
        Log::setListener([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        Log::setListener({});
        Log::setQuiet(false);
    }
};

TEST_F(GuiTextures, EachFileIsReadOnceAndAnUnusableOneIsReportedOnceByName) {
    struct Case {
        const char* path;
        bool usable;
    };
    const Case cases[] = {
        {"UI/Good.png", true},
        {"UI/Broken.png", false},
        {"UI/Empty.png", false},
        {"UI/Missing.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GuiTextureCache cache(root.path());
        errors.clear();
        for (int frame = 0; frame < 3; ++frame) {
            const GuiTextureCache::Entry* entry = cache.find(c.path);
            EXPECT_EQ(entry != nullptr, c.usable);
        }
        EXPECT_EQ(cache.decodes(), 1);
        if (c.usable) {
            EXPECT_TRUE(errors.empty()) << errors.front();
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors.front().find(c.path), std::string::npos) << errors.front();
        }
    }
}

TEST_F(GuiTextures, APictureKeepsItsSizeAndPixels) {
    GuiTextureCache cache(root.path());
    const GuiTextureCache::Entry* entry = cache.find("UI/Good.png");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->width, 3);
    EXPECT_EQ(entry->height, 2);
    EXPECT_EQ(entry->texture, 0u) << "nothing is uploaded before the picture is drawn";
    const Image expected = sample();
    EXPECT_EQ(entry->picture.rgba, expected.rgba);
    // Other files are cached beside it, not instead of it.
    EXPECT_FALSE(cache.find("UI/Broken.png"));
    EXPECT_EQ(cache.find("UI/Good.png"), entry);
    EXPECT_EQ(cache.decodes(), 2);
}

}  // namespace
