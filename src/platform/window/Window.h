#pragma once
// The game's window: an SDL window with an OpenGL 3.3 core context, and the events that reach
// it turned into Input (keys by scan code, so WASD stays put on any keyboard layout; mouse and
// touches in window pixels, y up; game controllers opened as they are plugged in and out, their
// thumb sticks as Input's gamepad sticks and their Start button as Escape).
//
// F11 toggles fullscreen here; F12 and the rest reach Input like any key.
//
// Main thread only. One window per process.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/input/Input.h"

namespace platform {

class GuiLayer;

struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Multisample count of the picture (0, 2, 4, 8); a count the display cannot give falls back
    // to none, with a log line.
    int samples = 0;
    // Never shown: tests and benchmarks that only need a picture to read back.
    bool hidden = false;
    std::string title = "Aerolith";
};

// What happened to the window since the last poll.
struct WindowEvents {
    bool closeRequested = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;
};

class Window {
public:
    // Opens the window with its GL context current; nullptr when there is no display or no
    // OpenGL 3.3, with the reason in `whyNot`.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& whyNot);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes every pending event: Input is written, the GUI layer (if given) sees them too.
    WindowEvents poll(GuiLayer* gui);
    void swap();

    // Size of the window in its own pixels: the frame of the layout, the GUI and the mouse.
    int width() const;
    int height() const;
    // Size of the drawn picture in pixels (larger than the window's on a high-density screen).
    int pixelWidth() const;
    int pixelHeight() const;
    int samples() const;
    bool fullscreen() const;
    void setFullscreen(bool on);
    // Off: frames are paced by the driver alone.
    void setVsync(bool on);
    // Of the display the window is on; 0 when the display does not say.
    int refreshRate() const;
    // True for a renderer without a GPU (llvmpipe under Xvfb): vsync means nothing there.
    bool softwareRenderer() const;
    std::string_view rendererName() const;
    std::string_view videoDriver() const;

    // For the engine layer's GUI set-up: SDL_Window* and SDL_GLContext.
    void* nativeWindow() const;
    void* nativeContext() const;

private:
    Window();
    struct State;
    std::unique_ptr<State> state_;
};

// The scan-code table: SDL_Scancode value to the game's key (Key::None when the game has no
// such key), and SDL's own name of a scan code.
Key keyFromScancode(int scancode);
std::string_view scancodeName(int scancode);
// Scan codes run from 0 to this (exclusive).
int scancodeCount();

}  // namespace platform
