#include "services/FPS.h"

#include <string>

#include "platform/Fields.h"
#include "platform/Time.h"
#include "platform/Widgets.h"
#include "services/PerformanceUtilScript.h"

void FPS::awake() {
    if (PerformanceUtilScript::showDiagnostics) setEnabled(true);
}

void FPS::update() {
    const float now = platform::Time::unscaledTime();
    const float frame = platform::Time::unscaledDeltaTime();
    if (now <= timer || frame <= 0.0f) return;
    // "60 FPS " fits a short string's own storage: no allocation.
    if (platform::Text* text = fpsText.get()) text->setText(std::to_string(static_cast<int>(1.0f / frame)) + " FPS ");
    timer = now + hudRefreshRate;
}

void FPS::reflect(platform::ClassBuilder<FPS>& b) {
    b.field("fpsText", &FPS::fpsText);
    b.field("hudRefreshRate", &FPS::hudRefreshRate);
}
