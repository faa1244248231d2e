#pragma once
// The immediate-mode GUI library's set-up for a window: its context, the window and GL
// back-ends, and the interface font (DejaVu Sans). One frame of GUI runs between beginFrame and
// endFrame; Gui's drawing calls land in it.
//
// Main thread only; needs the window's GL context current.
#include <memory>

#include "platform/gui/GuiCanvas.h"

namespace platform {

class GuiLayer {
public:
    // The window's SDL_Window and its GL context (Window::nativeWindow and nativeContext).
    GuiLayer(void* nativeWindow, void* glContext);
    ~GuiLayer();
    GuiLayer(const GuiLayer&) = delete;
    GuiLayer& operator=(const GuiLayer&) = delete;

    // An SDL_Event, passed on by the window while it polls.
    void processEvent(const void* event);
    void beginFrame();
    // Draws the frame's GUI over the picture.
    void endFrame();
    // What the last endFrame drew again and laid over.
    const GuiCanvas::Stats& canvasStats() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
