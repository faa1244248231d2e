/*
 * Plays a clip by advancing its own clock, time_, each update and making both picture and sound
 * follow it. play() starts a voice for each audio track that is ready, and syncAudio() later
 * starts late ones and corrects drift. onGUI() draws the picture at the clock's time, rounded down
 * to a whole frame. Per-track volume and mute live in tracks_, apart from the voices, so they can
 * be set before any sound exists.
 */
#include "platform/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/render/Screen.h"

namespace platform {
namespace {
// How far a track may drift from the picture before it is moved back in step (the sound starts
// late when its clip was still being made, or stood still under the listener's pause).
constexpr double kDriftTolerance = 0.08;
}  // namespace

void VideoClip::reflect(ClassBuilder<VideoClip>& b) {
    b.field("duration", &VideoClip::duration).field("frameRate", &VideoClip::frameRate);
    b.field("audioTracks", &VideoClip::audioTracks).field("picture", &VideoClip::picture);
}

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::reflect(ClassBuilder<VideoPlayer>& b) {
    b.field("clip", &VideoPlayer::clip).field("playOnAwake", &VideoPlayer::playOnAwake);
    b.field("isLooping", &VideoPlayer::isLooping).field("playbackSpeed", &VideoPlayer::playbackSpeed_);
}

// Grows the list on demand, so a track can be set up before playback. Growing may move the
// elements: don't hold the reference across another call.
VideoPlayer::Track& VideoPlayer::track(uint16_t index) {
    if (index >= tracks_.size()) tracks_.resize(index + 1u);
    return tracks_[index];
}

// The stored volume may exceed 1 and is limited only here: 1.5 reads back as 1.5 but sounds at 1.
float VideoPlayer::trackGain(const Track& t) const { return t.mute ? 0.0f : std::clamp(t.volume, 0.0f, 1.0f); }

void VideoPlayer::awake() {
    // The negated test also catches NaN, which a plain "less than zero" would let through.
    if (!(playbackSpeed_ >= 0.0f)) playbackSpeed_ = 1.0f;
    // Asking for the sound data early gives it time to be ready by the first play().
    if (clip && audio::available()) {
        for (const auto& audioClip : clip->audioTracks) {
            if (audioClip) audioClip->loadAudioData();
        }
    }
}

void VideoPlayer::onEnable() {
    if (playOnAwake && clip) play();
}

void VideoPlayer::onDisable() { stop(); }

void VideoPlayer::play() {
    if (!clip || playing_) return;
    playing_ = true;
    // A clip that ran out rests at its duration, so playing it again starts over; a paused one
    // carries on from where it stood.
    if (time_ >= clip->duration) time_ = 0.0;
    startAudio();
}

void VideoPlayer::pause() {
    if (!playing_) return;
    playing_ = false;
    for (Track& t : tracks_) {
        if (t.voice) t.voice->pause();
    }
}

void VideoPlayer::stop() {
    playing_ = false;
    time_ = 0.0;
    stopAudio();
}

long VideoPlayer::frame() const {
    if (!clip) return 0;
    return static_cast<long>(std::floor(time_ * clip->frameRate));
}

// Snaps the clock to the start of its frame: at 25 frames per second, 0.1 s is frame 2, drawn as
// 0.08 s. Without a positive frame rate the raw time is used, which avoids dividing by zero.
double VideoPlayer::pictureTime() const {
    if (!clip || !(clip->frameRate > 0.0f)) return time_;
    return static_cast<double>(frame()) / clip->frameRate;
}

void VideoPlayer::setPlaybackSpeed(float speed) {
    if (!(speed >= 0.0f)) return;
    playbackSpeed_ = speed;
    for (Track& t : tracks_) {
        if (!t.voice) continue;
        if (speed == 0.0f) {
            t.voice->pause();
        } else {
            t.voice->setPitch(speed);
            // A voice paused at speed 0 must be resumed here, but not while the player itself is
            // paused.
            if (playing_) t.voice->resume();
        }
    }
}

void VideoPlayer::setDirectAudioVolume(uint16_t index, float volume) {
    if (std::isnan(volume)) return;
    Track& t = track(index);
    t.volume = std::max(0.0f, volume);
    if (t.voice) t.voice->setGain(trackGain(t));
}

float VideoPlayer::getDirectAudioVolume(uint16_t index) const { return index < tracks_.size() ? tracks_[index].volume : 1.0f; }

void VideoPlayer::setDirectAudioMute(uint16_t index, bool mute) {
    Track& t = track(index);
    t.mute = mute;
    if (t.voice) t.voice->setGain(trackGain(t));
}

bool VideoPlayer::getDirectAudioMute(uint16_t index) const { return index < tracks_.size() && tracks_[index].mute; }

void VideoPlayer::startAudio() {
    if (!clip || !audio::available()) return;
    if (tracks_.size() < clip->audioTracks.size()) tracks_.resize(clip->audioTracks.size());
    for (size_t i = 0; i < clip->audioTracks.size(); ++i) {
        const auto& audioClip = clip->audioTracks[i];
        Track& t = tracks_[i];
        if (!audioClip) continue;
        audioClip->loadAudioData();
        if (!t.voice) t.voice = std::make_unique<audio::Voice>();
        // A paused voice keeps its place, so it is resumed rather than started again.
        if (t.voice->paused()) {
            t.voice->resume();
        } else if (audioClip->loadState() == AudioClip::LoadState::Loaded) {
            // At speed 0 the voice gets a tiny positive pitch and is paused at once, leaving it in
            // place for setPlaybackSpeed() to resume.
            t.voice->start(audioClip, false, trackGain(t), std::max(playbackSpeed_, 0.01f), time_);
            if (playbackSpeed_ == 0.0f) t.voice->pause();
        }
        // Still being made: syncAudio starts it, in step, once it is ready.
    }
}

void VideoPlayer::syncAudio() {
    if (!clip || !audio::available() || playbackSpeed_ == 0.0f) return;
    for (size_t i = 0; i < clip->audioTracks.size() && i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        const auto& audioClip = clip->audioTracks[i];
        // Near its end a track that stopped has simply finished: starting it again would blip.
        if (!t.voice || !audioClip || time_ >= audioClip->length() - kDriftTolerance) continue;
        if (!t.voice->playing()) {
            // A deliberately paused voice is left alone, and nothing starts while the listener is
            // paused.
            if (!t.voice->paused() && audioClip->loadState() == AudioClip::LoadState::Loaded && !audio::listenerPaused())
                t.voice->start(audioClip, false, trackGain(t), playbackSpeed_, time_);
            continue;
        }
        if (audio::listenerPaused()) continue;
        // Small differences are tolerated to avoid constant jumps: at 5.00 s a voice at 4.95 is
        // left, one at 4.90 is moved.
        if (std::abs(t.voice->offset() - time_) > kDriftTolerance) t.voice->setOffset(time_);
    }
}

void VideoPlayer::stopAudio() {
    for (Track& t : tracks_) {
        if (t.voice) t.voice->stop();
    }
}

void VideoPlayer::update() {
    if (!playing_ || !clip) return;
    time_ += static_cast<double>(Time::unscaledDeltaTime()) * playbackSpeed_;
    if (time_ < clip->duration) {
        syncAudio();
        return;
    }
    if (isLooping) {
        // Keeps the overshoot so that loops don't lose time: 10.3 s into a 10 s clip becomes 0.3
        // s. A zero duration is kept away from fmod, which would return NaN.
        time_ = clip->duration > 0.0f ? std::fmod(time_, static_cast<double>(clip->duration)) : 0.0;
        // The clock is wrapped first, because startAudio() starts the voices from time_.
        stopAudio();
        startAudio();
    } else {
        time_ = clip->duration;
        playing_ = false;
    }
    // Comes last, so handlers see the wrapped or final time and can call play() or stop() without
    // it being overwritten here. It fires once per update, even if a long frame spans several
    // loops.
    loopPointReached.invoke(*this);
}

void VideoPlayer::onGUI() {
    if (!clip || !clip->picture || !Gui::drawing()) return;
    const GuiRect screen{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    clip->picture->draw(pictureTime(), clip->duration, screen);
}

}  // namespace platform
