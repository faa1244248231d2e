/*
 * Keeps the first player created as the shared instance and routes the static pause and resume
 * calls to its audio source.
 */
#include "audio/MusicScript.h"

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"

void MusicScript::awake() {
    if (instance_) {
        // Returning here leaves instance_ on the first player.
        platform::destroy(&gameObject());
        return;
    }
    instance_ = this;
    audioSource = getComponent<platform::AudioSource>();
    platform::dontDestroyOnLoad(gameObject());
}

void MusicScript::pause() {
    if (MusicScript* player = instance(); player && player->audioSource) player->audioSource->pause();
}

void MusicScript::resume() {
    if (MusicScript* player = instance(); player && player->audioSource) player->audioSource->unPause();
}
