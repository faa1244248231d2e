#pragma once
// What a test needs to run the game in a window and take pictures: SDL's offscreen video driver,
// which draws without any display, or a real display (Xvfb) when that cannot; and no sound card.
// The settings hold for the life of the object; available() says whether a window opens at all.
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/window/Window.h"

namespace testing_support {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

class WindowedRun {
public:
    WindowedRun() {
        if (probe()) return;
        if (std::getenv("DISPLAY")) {
            unsetenv("SDL_VIDEODRIVER");
            probe();
        }
    }
    bool available() const { return available_; }
    // Why no window opens, for the message of a skipped test.
    const std::string& whyNot() const { return whyNot_; }

private:
    bool probe() {
        available_ = platform::Window::open({320, 240, false, 0, true, "probe"}, whyNot_) != nullptr;
        return available_;
    }

    ScopedEnv driver_{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv sound_{"ALSOFT_DRIVERS", "null"};
    bool available_ = false;
    std::string whyNot_;
};

}  // namespace testing_support
