#pragma once
// The intro: plays the title sequence with the player's sound settings and, when it ends, holds
// its last picture and loads the menu scene. Escape, Space, Return, a click or a touch skips the
// rest of it: someone who has seen it starts the game often.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class VideoPlayer;
}  // namespace platform

namespace Aerolith {

class IntroLoaderScript : public platform::Component {
public:
    static constexpr const char* menuSceneName = "OrlenMenu";

    platform::Ref<platform::VideoPlayer> video;  // set in the scene

    static void reflect(platform::ClassBuilder<IntroLoaderScript>& b);

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void onVideoEnded(platform::VideoPlayer& player);
    // Holds the picture where it is and loads the menu, once.
    void leave(platform::VideoPlayer* player);
    bool leaving_ = false;

    platform::Ref<platform::VideoPlayer> listening_;
    platform::ListenerId endListener_;
};

}  // namespace Aerolith
