/*
 * Holds one process-wide window size and set of safe-area insets in file-level variables, which
 * the static methods of Screen read and write. Bad values are stopped in the setters, so the
 * getters need no checks.
 */
#include "platform/render/Screen.h"

#include <string>

#include "platform/diagnostics/Log.h"

namespace platform {
namespace {

// The size a phone in landscape and the desktop window start with.
int screenWidth = 1280;
int screenHeight = 720;
ScreenInsets safe;

}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }

void Screen::setSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::warning("Screen: a size of " + std::to_string(width) + "x" + std::to_string(height) +
                     " is refused; it stays " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
        return;
    }
    screenWidth = width;
    screenHeight = height;
}

ScreenInsets Screen::safeInsets() { return safe; }

void Screen::setSafeInsets(ScreenInsets insets) {
    // Written as "greater than zero" so that NaN fails the test and becomes 0 too.
    auto atLeastZero = [](float v) { return v > 0.0f ? v : 0.0f; };
    safe = {atLeastZero(insets.left), atLeastZero(insets.bottom), atLeastZero(insets.right), atLeastZero(insets.top)};
}

}  // namespace platform
