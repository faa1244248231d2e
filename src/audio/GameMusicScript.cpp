#include "audio/GameMusicScript.h"

#include "common/TimerUtil.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"

void GameMusicScript::update() {
    ++counter;
    if (counter % kSwitchFrames != 0) return;
    switchMusic();
    counter = 1;
}

void GameMusicScript::switchMusic() {
    if (!lookedUp_) {
        audioSource = getComponent<platform::AudioSource>();
        lookedUp_ = true;
    }
    if (platform::AudioSource* source = audioSource.get()) {
        const bool paused = TimerUtil::paused();
        // Enabling a playOnAwake source restarts its tune, so only a change touches it.
        if (source->enabled() != paused) source->setEnabled(paused);
    }
}
