/*
 * Plays one main clip and a fixed set of overlapping one-shots through audio voices, and holds a
 * request back while its clip is still loading. A request goes either straight to a voice or into
 * a pending slot, which one routine looks at once a frame until nothing is left to wait for.
 * Source volume, the one-shot's own scale and the mixer group's gain are multiplied into a single
 * voice gain. A registry of live sources lets a mixer change reach them all. Fades run in a
 * routine of their own and move the volume through setVolume.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/content/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"

namespace platform {
namespace {

// Every source alive, so that a mixer change reaches them all at once.
std::vector<AudioSource*>& registry() {
    static auto& sources = *new std::vector<AudioSource*>;  // never destroyed, like the device
    return sources;
}

// The headless driver makes runs repeatable by waiting for background work; a clip being made
// is waited for too, so a sound starts on the same frame in every run.
bool waitForClips() { return Engine::exists() && Engine::current().resources().waitsForBackgroundWork(); }

// Loading is the one state that means waiting; a clip in any other state is handed on to be
// started.
bool loading(const std::shared_ptr<AudioClip>& clip) { return clip->loadState() == AudioClip::LoadState::Loading; }

}  // namespace

AudioSource::AudioSource() {
    // The source keeps its own position in the registry, so the destructor can remove it without a
    // search.
    registryIndex_ = registry().size();
    registry().push_back(this);
}

AudioSource::~AudioSource() {
    // The last entry moves into the freed place and learns its new index before the tail is
    // dropped. Destroying A in A, B, C leaves C, B, with C now at index 0. If this source is
    // itself the last, the two writes change nothing.
    auto& sources = registry();
    sources[registryIndex_] = sources.back();
    sources[registryIndex_]->registryIndex_ = registryIndex_;
    sources.pop_back();
}

void AudioSource::reflect(ClassBuilder<AudioSource>& b) {
    b.field("clip", &AudioSource::clip_).field("playOnAwake", &AudioSource::playOnAwake);
    b.field("loop", &AudioSource::loop_).field("volume", &AudioSource::volume_).field("pitch", &AudioSource::pitch_);
    b.field("outputAudioMixerGroup", &AudioSource::group_);
}

void AudioSource::refreshAllGains() {
    for (AudioSource* source : registry()) source->refreshGains();
}

float AudioSource::gain(float scale) const { return volume_ * scale * (group_ ? group_->gain() : 1.0f); }

void AudioSource::refreshGains() {
    if (main_) main_->setGain(gain());
    for (int i = 0; i < kOneShotVoices; ++i) {
        if (oneShots_[i]) oneShots_[i]->setGain(gain(oneShotScale_[i]));
    }
}

void AudioSource::awake() {
    // Content is trusted no more than code: the same limits as the setters.
    volume_ = std::clamp(volume_, 0.0f, 1.0f);
    // Written as a negated comparison so that NaN is caught along with negative values.
    if (!(pitch_ >= 0.0f)) {
        Log::error("\"" + name() + "\": an AudioSource's pitch cannot be negative; it plays at 1");
        pitch_ = 1.0f;
    }
    if (clip_ && audio::available()) clip_->loadAudioData();
}

void AudioSource::onEnable() {
    if (playOnAwake && clip_) play();
}

void AudioSource::onDisable() {
    stop();
    stopFade();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    // Without clearing both flags, an old request to play would start the new clip as soon as it
    // had loaded. One-shots keep sounding, since they hold clips of their own.
    mainPending_ = false;
    pausedPending_ = false;
    if (main_) main_->stop();
    clip_ = std::move(clip);
    if (clip_ && audio::available()) clip_->loadAudioData();
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (main_) main_->setLoop(loop);
}

void AudioSource::setVolume(float volume) {
    // NaN would pass through std::clamp unchanged, because its comparisons with NaN are false.
    if (std::isnan(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    refreshGains();
}

void AudioSource::setPitch(float pitch) {
    if (!(pitch >= 0.0f)) {
        Log::error("\"" + name() + "\": an AudioSource's pitch cannot be negative; it stays " + std::to_string(pitch_));
        return;
    }
    pitch_ = pitch;
    if (main_) main_->setPitch(pitch);
    for (auto& voice : oneShots_) {
        if (voice) voice->setPitch(pitch);
    }
}

void AudioSource::setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
    group_ = std::move(group);
    refreshGains();
}

void AudioSource::play() {
    if (!clip_ || !audio::available() || !isActiveAndEnabled()) return;
    if (!main_) main_ = std::make_unique<audio::Voice>();
    clip_->loadAudioData();
    if (loading(clip_)) {
        if (waitForClips()) {
            clip_->waitUntilLoaded();
        } else {
            // The previous sound ends now, not when the new clip is ready. Until then mainPending_
            // makes isPlaying() return true.
            main_->stop();
            mainPending_ = true;
            watchPending();
            return;
        }
    }
    startMain();
}

void AudioSource::startMain() {
    mainPending_ = false;
    pausedPending_ = false;
    main_->start(clip_, loop_, gain(), pitch_);
}

void AudioSource::stop() {
    mainPending_ = false;
    pausedPending_ = false;
    // With the flags and slots empty, a watching routine finds nothing to wait for and ends by
    // itself on its next turn.
    for (auto& shot : pendingShots_) shot.reset();
    if (main_) main_->stop();
    for (auto& voice : oneShots_) {
        if (voice) voice->stop();
    }
}

void AudioSource::pause() {
    // A request still waiting for its clip changes flags, so the watching routine cannot start it
    // during the pause. unPause() turns it back into a full play(), which checks the clip and the
    // source again.
    if (mainPending_) {
        mainPending_ = false;
        pausedPending_ = true;
    }
    if (main_) main_->pause();
    for (auto& voice : oneShots_) {
        if (voice) voice->pause();
    }
}

void AudioSource::unPause() {
    if (pausedPending_) {
        pausedPending_ = false;
        play();
    }
    if (main_) main_->resume();
    for (auto& voice : oneShots_) {
        if (voice) voice->resume();
    }
}

bool AudioSource::isPlaying() const { return mainPending_ || (main_ && main_->playing()); }

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip || !audio::available() || !isActiveAndEnabled() || audio::listenerPaused()) return;
    volumeScale = std::max(0.0f, volumeScale);
    clip->loadAudioData();
    if (loading(clip)) {
        if (waitForClips()) {
            clip->waitUntilLoaded();
        } else {
            // Kept until it is ready; when every place is taken the newest waits in the last one.
            int slot = kOneShotVoices - 1;
            for (int i = 0; i < kOneShotVoices; ++i) {
                if (!pendingShots_[i]) {
                    slot = i;
                    break;
                }
            }
            pendingShots_[slot] = clip;
            pendingScales_[slot] = volumeScale;
            watchPending();
            return;
        }
    }
    startOneShot(clip, volumeScale);
}

void AudioSource::startOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    int slot = -1;
    for (int i = 0; i < kOneShotVoices && slot < 0; ++i) {
        // Takes the first voice that is unused or has finished. If all are busy, the lowest age
        // number, which is the one-shot started longest ago, gives up its voice.
        if (!oneShots_[i] || !oneShots_[i]->playing()) slot = i;
    }
    if (slot < 0) {
        slot = static_cast<int>(std::min_element(std::begin(oneShotAge_), std::end(oneShotAge_)) - std::begin(oneShotAge_));
    }
    if (!oneShots_[slot]) oneShots_[slot] = std::make_unique<audio::Voice>();
    oneShotScale_[slot] = volumeScale;
    oneShotAge_[slot] = ++oneShotCount_;
    oneShots_[slot]->start(clip, false, gain(volumeScale), pitch_);
}

void AudioSource::watchPending() {
    // One routine serves the main clip and the one-shots. Its handle stays set after it has ended,
    // so the scheduler is asked whether it still runs.
    if (pendingWatch_ && Engine::current().routines().isRunning(pendingWatch_)) return;
    pendingWatch_ = startRoutine(pendingRoutine());
}

Routine AudioSource::pendingRoutine() {
    for (;;) {
        co_await nextFrame();
        if (mainPending_ && (!clip_ || !loading(clip_))) {
            if (clip_) {
                startMain();
            } else {
                mainPending_ = false;
            }
        }
        bool waiting = mainPending_;
        for (int i = 0; i < kOneShotVoices; ++i) {
            if (!pendingShots_[i]) continue;
            if (loading(pendingShots_[i])) {
                waiting = true;
                continue;
            }
            // The slot is emptied before the start, so each request is played once. A shot that
            // becomes ready while the listener is paused is dropped, as playOneShot() does with a
            // new one.
            std::shared_ptr<AudioClip> clip = std::move(pendingShots_[i]);
            pendingShots_[i].reset();
            if (!audio::listenerPaused()) startOneShot(clip, pendingScales_[i]);
        }
        if (!waiting) co_return;
    }
}

void AudioSource::fadeTo(float target, float seconds, TimeBase time, std::function<void()> onComplete) {
    stopFade();
    target = std::clamp(target, 0.0f, 1.0f);
    // A zero, negative or NaN length, or a source that cannot run routines now, jumps to the
    // target and reports completion at once.
    if (!(seconds > 0.0f) || !isActiveAndEnabled()) {
        setVolume(target);
        if (onComplete) onComplete();
        return;
    }
    fadeDone_ = std::move(onComplete);
    fading_ = true;
    fade_ = startRoutine(fadeRoutine(volume_, target, seconds, time));
}

void AudioSource::stopFade() {
    if (fade_) stopRoutine(fade_);
    fade_ = {};
    fading_ = false;
    fadeDone_ = {};
}

Routine AudioSource::fadeRoutine(float from, float target, float seconds, TimeBase time) {
    double elapsed = 0.0;
    while (elapsed < seconds) {
        co_await nextFrame();
        elapsed += time == TimeBase::Game ? Time::deltaTime() : Time::unscaledDeltaTime();
        // The level follows elapsed time, not a count of frames: from 1 to 0 over 2 seconds, it is
        // 0.75 after half a second. The min makes a long last frame land on the target.
        setVolume(from + (target - from) * static_cast<float>(std::min(1.0, elapsed / seconds)));
    }
    // The fade's state is cleared before the callback runs, because the callback may call
    // fadeTo(). Its stopFade() would otherwise stop the routine that is still executing.
    fading_ = false;
    fade_ = {};
    std::function<void()> done = std::move(fadeDone_);
    fadeDone_ = {};
    if (done) done();
}

}  // namespace platform
