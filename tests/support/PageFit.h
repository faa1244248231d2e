#pragma once
// What a page must do in any window: keep each of its groups inside the window and clear of the
// others. A group is named by its object path; the rectangles are the scaled layout's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/Layout.h"
#include "platform/render/Screen.h"

namespace testing_support {

// The windows a page must fit: the reference, a small 4:3 one, full HD, a 21:9 monitor and 4K.
inline const std::vector<std::pair<int, int>>& fitWindows() {
    static const std::vector<std::pair<int, int>> windows = {
        {1280, 720}, {800, 600}, {1024, 768}, {1920, 1080}, {2520, 1080}, {3840, 2160}};
    return windows;
}

struct NamedRect {
    std::string name;
    platform::ScreenRect rect;
};

inline bool overlap(const platform::ScreenRect& a, const platform::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Fails for each group outside the window (half a pixel of slack for rounding) and each pair
// that overlaps.
inline void expectFitAndApart(const std::vector<NamedRect>& groups) {
    const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
    for (size_t i = 0; i < groups.size(); ++i) {
        const platform::ScreenRect& r = groups[i].rect;
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= w + 0.5f && r.y + r.height <= h + 0.5f)
            << groups[i].name << " leaves the window: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        for (size_t j = i + 1; j < groups.size(); ++j) {
            EXPECT_FALSE(overlap(r, groups[j].rect)) << groups[i].name << " covers " << groups[j].name;
        }
    }
}

}  // namespace testing_support
