#pragma once
// The short message line of the in-flight display ("Contract Started!"). Each message schedules
// the page's own "hide" after its showing time; an earlier message's hide is not cancelled, so a
// message that follows another within its time can be hidden early by the first one's hide.
//
// Main thread only.
#include "game/GameScreens.h"
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
}  // namespace platform

class PlayerUIMessageScript : public Aerolith::UI::AbstractUIScript {
public:
    static constexpr float kDefaultShowingTime = 2.0f;
    static constexpr platform::Color kDefaultColor = GameScreens::kMessageColor;

    // The Text on the page's own object, fetched again on every show.
    platform::Ref<platform::Text> textMesh;

    void show() override;
    void showMessage(std::string_view message);
    void showMessage(std::string_view message, float showingTime);
    void showMessage(std::string_view message, platform::Color color);
    void showMessage(std::string_view message, platform::Color color, float showingTime);

    static void reflect(platform::ClassBuilder<PlayerUIMessageScript>& b);
};
