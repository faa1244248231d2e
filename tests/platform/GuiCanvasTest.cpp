// The interface's kept picture in a real window: what moves or goes leaves nothing behind, what
// stays looks the same frame after frame, and the picture under it shows through where the
// interface has nothing.
#include <cstdlib>
#include <functional>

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

}  // namespace
