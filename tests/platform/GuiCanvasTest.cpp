// The interface's kept picture in a real window: what moves or goes leaves nothing behind, what
// stays looks the same frame after frame, and the picture under it shows through where the
// interface has nothing.
#include <cstdlib>
#include <cmath>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiLayer.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererImage.h"
#include "platform/window/Window.h"
#include "support/WindowedRun.h"

using namespace platform;

namespace {

constexpr int kWidth = 320, kHeight = 180;

int distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift : {24, 16, 8}) sum += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
    return sum;
}

// The most any pixel of `region` (x0, y0, x1, y1; y down) differs between two pictures.
int largestDifference(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int most = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) most = std::max(most, distance(a.pixel(x, y), b.pixel(x, y)));
    }
    return most;
}

TEST(GuiCanvas, ChangedAndRemovedShapesLeaveNothingBehindAndStillOnesStayTheSame) {
    const testing_support::WindowedRun windowed;
    if (!windowed.available()) GTEST_SKIP() << "no OpenGL 3.3 window here: " << windowed.whyNot();
    std::string whyNot;
    auto window = Window::open({kWidth, kHeight, false, 0, true, "canvas"}, whyNot);
    ASSERT_TRUE(window) << whyNot;
    Engine engine;
    Renderer renderer;
    GuiLayer gui(window->nativeWindow(), window->nativeContext());
    auto frame = [&](const std::function<void()>& draw) {
        renderer.render(engine.world(), window->pixelWidth(), window->pixelHeight());
        gui.beginFrame();
        draw();
        gui.endFrame();
        Image image = readFramebuffer(window->pixelWidth(), window->pixelHeight());
        window->swap();
        return image;
    };
    const Color red{0.9f, 0.1f, 0.1f, 1.0f}, glass{1.0f, 1.0f, 1.0f, 0.5f};
    const Image bare = frame([] {});
    ASSERT_EQ(bare.width, kWidth);
    // A box that changes, a translucent panel and a label that stay.
    auto still = [&] {
        Gui::rect({200, 100, 100, 60}, glass, 6.0f);
        Gui::text({210, 110}, "12:05", {0.1f, 0.1f, 0.1f, 1.0f});
    };
    const Image left = frame([&] {
        Gui::rect({20, 20, 60, 40}, red);
        still();
    });
    EXPECT_LT(distance(left.pixel(50, 40), 0xe61a1aff), 12) << std::hex << left.pixel(50, 40);
    EXPECT_GT(largestDifference(left, bare, 200, 100, 300, 160), 40) << "the panel shows";

    // The box shrinks to its left half, within tiles that stay covered, and a second one appears.
    const Image right = frame([&] {
        Gui::rect({20, 20, 30, 40}, red);
        Gui::rect({120, 20, 60, 40}, red);
        still();
    });
    EXPECT_LE(largestDifference(right, bare, 52, 0, 100, 80), 3) << "where the box was shows the picture again";
    EXPECT_LT(distance(right.pixel(35, 40), 0xe61a1aff), 12);
    EXPECT_LT(distance(right.pixel(150, 40), 0xe61a1aff), 12);
    EXPECT_LE(largestDifference(right, left, 200, 100, 300, 160), 0) << "the panel is kept as it was";

    const Image again = frame([&] {
        Gui::rect({20, 20, 30, 40}, red);
        Gui::rect({120, 20, 60, 40}, red);
        still();
    });
    EXPECT_LE(largestDifference(again, right, 0, 0, kWidth, kHeight), 0);

    const Image gone = frame([] {});
    EXPECT_LE(largestDifference(gone, bare, 0, 0, kWidth, kHeight), 3) << "an empty interface leaves the bare picture";
}

// A star is ten triangles that meet inside it; where each smoothed its own edges the seams came
// out half covered, a dark pentagram inside every star of the win page.
TEST(GuiCanvas, AStarIsOneEvenShapeWithoutSeamsInside) {
    const testing_support::WindowedRun windowed;
    if (!windowed.available()) GTEST_SKIP() << "no OpenGL 3.3 window here: " << windowed.whyNot();
    std::string whyNot;
    auto window = Window::open({kWidth, kHeight, false, 0, true, "star"}, whyNot);
    ASSERT_TRUE(window) << whyNot;
    Engine engine;
    Renderer renderer;
    GuiLayer gui(window->nativeWindow(), window->nativeContext());
    renderer.render(engine.world(), window->pixelWidth(), window->pixelHeight());
    gui.beginFrame();
    Gui::rect({0, 0, kWidth, kHeight}, {0.07f, 0.1f, 0.17f, 1.0f});
    Gui::star({100, 10, 160, 160}, {1.0f, 0.8f, 0.15f, 1.0f});
    gui.endFrame();
    const Image image = readFramebuffer(window->pixelWidth(), window->pixelHeight());
    ASSERT_EQ(image.width, kWidth);

    const float cx = 180.0f, cy = 90.0f, notch = 0.42f * 80.0f;
    auto notchAt = [&](int i) {
        const float a = -0.5f * 3.14159265f + (static_cast<float>(i) * 0.4f + 0.2f) * 3.14159265f;
        return std::pair{cx + notch * std::cos(a), cy + notch * std::sin(a)};
    };
    int worst = 0;
    for (int i = 0; i < 5; ++i) {
        const auto [nx, ny] = notchAt(i);
        const auto [mx, my] = notchAt((i + 1) % 5);
        // The spokes from the middle to the notches and the pentagon's edges between them.
        for (float t = 0.1f; t < 0.91f; t += 0.05f) {
            for (const auto& [x, y] : {std::pair{cx + t * (nx - cx), cy + t * (ny - cy)}, std::pair{nx + t * (mx - nx), ny + t * (my - ny)}}) {
                worst = std::max(worst, distance(image.pixel(static_cast<int>(x), static_cast<int>(y)), 0xffcc26ff));
            }
        }
    }
    EXPECT_LE(worst, 6) << "a seam shows inside the star";
    EXPECT_GT(distance(image.pixel(180, 12), 0x121a2bff), 100) << "the top point is drawn";
    EXPECT_LE(distance(image.pixel(180, 174), 0x121a2bff), 6) << "nothing below the star";
    window->swap();
}

}  // namespace
