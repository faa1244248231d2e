#pragma once
// A fresh engine and a renderer of the test's own on a small real window, for tests that draw
// straight through the renderer; skipped where no OpenGL 3.3 window opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

namespace testing_support {

class RendererWindowTest : public EngineTest {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::Renderer> renderer;

    // Leaves `renderer` empty, and the test skipped or failed, when no window or renderer is
    // to be had: SetUp returns when it is.
    void openWindow(const char* title) {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string whyNot;
        window = platform::Window::open({kWidth, kHeight, false, 0, true, title}, whyNot);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << whyNot;
        auto made = std::make_unique<platform::Renderer>();
        ASSERT_TRUE(made->ready());
        renderer = std::move(made);
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
};

}  // namespace testing_support
