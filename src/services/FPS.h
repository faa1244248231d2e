#pragma once
// A frame-rate counter in a text widget, refreshed every hudRefreshRate seconds of real time.
//
// A scene may place it disabled, to be switched on by --show-fps.
//
// Designer fields: fpsText, hudRefreshRate. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
}  // namespace platform

class FPS : public platform::Component {
public:
    platform::Ref<platform::Text> fpsText;
    float hudRefreshRate = 1.0f;  // seconds
    float timer = 0.0f;           // unscaled time of the next refresh

    void awake() override;
    void update() override;

    static void reflect(platform::ClassBuilder<FPS>& b);
};
