#pragma once
// The menu music: one player for the whole run, so the tune carries on across scene loads. A
// second one (the menu scene loaded again) removes itself and the first plays on uninterrupted.
// Pages pause it when the flight starts and resume it on the pages that cover the flight.
//
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

class MusicScript : public platform::Component {
public:
    static MusicScript* instance() { return instance_.get(); }

    platform::Ref<platform::AudioSource> audioSource;  // on the same object

    // Both do nothing without a music player.
    static void pause();
    static void resume();

    void awake() override;

private:
    static inline platform::Ref<MusicScript> instance_;
};
