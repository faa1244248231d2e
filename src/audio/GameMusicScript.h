#pragma once
// The music of the flight scene, heard only while the game clock is paused (the pause and the
// pages over the flight). Its source is switched on and off every 30 frames rather than every
// frame: a pause is noticed within half a second, which is soon enough for music.
//
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

class GameMusicScript : public platform::Component {
public:
    static constexpr int kSwitchFrames = 30;

    platform::Ref<platform::AudioSource> audioSource;  // looked up at the first switch
    int counter = 1;

    void update() override;

private:
    void switchMusic();
    bool lookedUp_ = false;
};
