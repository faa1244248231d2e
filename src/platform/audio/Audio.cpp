/*
 * Forwards the output's and the listener's controls to the audio layer; only the requested master
 * volume is kept here.
 */
#include "platform/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"

namespace platform {
namespace {
// Kept as asked, without the upper limit: after setVolume(1.5) volume() gives 1.5 while the device
// gets 1.
float listenerVolume = 1.0f;
}

bool Audio::init(const AudioOptions& options) { return audio::open(options); }
void Audio::shutdown() { audio::close(); }
bool Audio::available() { return audio::available(); }
double Audio::deviceTime() { return audio::deviceTime(); }

void AudioListener::setVolume(float volume) {
    // std::max would turn NaN into 0 and mute the game.
    if (std::isnan(volume)) return;
    listenerVolume = std::max(0.0f, volume);
    // Above full scale the output's limiter would squash everything; full scale is the most.
    audio::setListenerGain(std::min(listenerVolume, 1.0f));
}

float AudioListener::volume() { return listenerVolume; }

void AudioListener::setPause(bool paused) { audio::setListenerPaused(paused); }

bool AudioListener::pause() { return audio::listenerPaused(); }

}  // namespace platform
