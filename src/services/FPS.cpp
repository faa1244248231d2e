/*
 * Shows the rate of one frame, the inverse of its unscaled length, then waits hudRefreshRate
 * seconds before showing the next.
 */
#include "services/FPS.h"

#include <string>

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/gui/Widgets.h"
#include "services/DiagnosticsDisplay.h"

void FPS::awake() {
    if (DiagnosticsDisplay::forced) setEnabled(true);
}

void FPS::update() {
    const float now = platform::Time::unscaledTime();
    const float frame = platform::Time::unscaledDeltaTime();
    // A zero-length frame would divide by zero below; one of 0.03125 s shows as 32.
    if (now <= timer || frame <= 0.0f) return;
    // "60 FPS " fits a short string's own storage: no allocation.
    if (platform::Text* text = fpsText.get()) text->setText(std::to_string(static_cast<int>(1.0f / frame)) + " FPS ");
    timer = now + hudRefreshRate;
}

void FPS::reflect(platform::ClassBuilder<FPS>& b) {
    b.field("fpsText", &FPS::fpsText);
    b.field("hudRefreshRate", &FPS::hudRefreshRate);
}
