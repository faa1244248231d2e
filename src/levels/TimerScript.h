#pragma once
// The level timer: counts the level time down from the level's time limit, or up from 0 when it
// has none, shows it, colours it by the goal rule's current star rating and reports a time-out
// to the game manager while the rating stands at 0. It stops, keeping its last text, once the
// flight is won or lost, and while the game is paused (the pause page must not cost the player
// time). Outside missions and training it shows nothing.
//
// Each frame advances the timer by one physics step, whatever the frame's length. The rating is
// asked for every 0.7 s, not every frame.
//
// The text is a TextMesh (in the world) or a Text (on a canvas) on the same object. A backing
// panel (not a parent: that would stop the timer) is shown only while there is a time to show.
//
// Main thread only.
#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Text;
class TextMesh;
}  // namespace platform

class TimerScript : public platform::Component {
public:
    bool isDownTimer = false;
    platform::Ref<platform::TextMesh> textMesh;
    platform::Ref<platform::Text> text;
    platform::Ref<platform::GameObject> panel;  // optional
    platform::Color defaultColor;
    platform::Color warningColor{1.0f, 0.75f, 0.1f, 1.0f};
    platform::Color problemColor{1.0f, 0.25f, 0.2f, 1.0f};
    int32_t calculatedStarCount = 3;

    void start() override;
    void update() override;
    void updateColor();
    void updateCalculateLevelStars();

    static void reflect(platform::ClassBuilder<TimerScript>& b);

private:
    void setColor(platform::Color color);
    void showTime(float seconds);
    void clearTime();

    int64_t shownSecond_ = -1;  // the whole second on show, so the text is rebuilt once a second
    bool panelShown_ = true;
};
