#pragma once
// Sound: clips, sources on scene objects, the listener's master volume and pause, and the mixer
// whose groups carry the player's sound and music levels.
//
//   Audio::init({});                                   // once, at start-up
//   auto rotor = Resources::load<AudioClip>("Audio/Rotor");
//   source->setClip(rotor); source->setLoop(true); source->play();
//   source->setPitch(1.1f);                            // the rotor spins faster
//   Resources::load<AudioMixer>("AudioMixer")->setFloat("MusicVolume", -80.0f);  // music off
//
// Without an output device every call is harmless and nothing is heard: the game never depends
// on sound. Main thread only. Nothing here allocates per frame: sources are made once per
// AudioSource and reused.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioRecipe.h"
#include "platform/audio/AudioSynth.h"
#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

namespace audio {
struct ClipData;
class SampleFile;
class Voice;
}  // namespace audio

struct AudioOptions {
    // The null output: everything runs, nothing is heard (headless runs and tests). Clips made
    // from recipes are not rendered then: they play as silence of their own length.
    bool silent = false;
    // Records the output to this WAV file (32-bit float stereo, in real time) instead of playing
    // it: a tester listens to the file, or measures it.
    std::string waveFile;
};

class Audio {
public:
    // Opens the output. On failure one log line says why, and the game carries on silently.
    // OpenAL Soft reads its configuration once per process, so the first call's choice of output
    // (default, silent or a wave file) holds for the whole run; a later call that asks for a
    // different one says so in the log and reopens the same output. Calling it again after
    // shutdown() reopens the device (a wave file is then written afresh).
    static bool init(const AudioOptions& options = {});
    // Closes the device (a wave file is complete once this returns). Sources and clips stay
    // usable and silent; init() brings them back.
    static void shutdown();
    static bool available();
    // Seconds of sound the device has mixed since it opened. Tests wait on this rather than on
    // the wall clock, since the output runs at its own pace.
    static double deviceTime();
};

// The ear of the game: master volume and a pause of everything.
class AudioListener {
public:
    // 0..1; more is full scale (the settings pass 0..100 and expect the output to cope).
    static void setVolume(float volume);
    static float volume();
    // Pauses every source (the app was backgrounded, or sound is switched off). Sources started
    // while paused wait and start on resume; one-shots started while paused are dropped, since a
    // click heard later would belong to nothing.
    static void setPause(bool paused);
    static bool pause();
};

// A sound: a WAV file we made, or a recipe synthesised when first needed. A clip of ten seconds
// or more (music, long ambiences) is kept in a file of its samples and streamed from it while it
// plays, so only a fraction of a second of it is ever in memory.
//   {"asset": "AudioClip", "fields": {"file": "Audio/Horn.wav"}}
//   {"asset": "AudioClip", "fields": {"recipe": { ... see AudioRecipe.h ... }}}
// Making the samples (reading or synthesising) runs off the main thread; a source that plays
// a clip which is not ready yet starts it as soon as it is.
class AudioClip final : public Asset {
public:
    enum class LoadState { Unloaded, Loading, Loaded, Failed };

    AudioClip();
    ~AudioClip() override;
    static void reflect(ClassBuilder<AudioClip>& b);

    // A clip from samples made in code (tests, tools).
    static std::shared_ptr<AudioClip> create(const PcmBuffer& pcm);

    // Seconds; known from the recipe without making the samples.
    float length() const;
    int channels() const;
    int frequency() const;

    // Starts making the samples if that has not begun; sources do this when they get the clip.
    void loadAudioData();
    LoadState loadState() const;
    // Waits until the samples are made (or failed); true when they are usable.
    bool waitUntilLoaded();
    const std::string& file() const { return file_; }
    const ClipRecipe& recipe() const { return recipe_; }

    // The device buffer, uploaded on first use; 0 while not loaded, failed or without a device,
    // and for a long clip, which is streamed instead.
    uint32_t buffer();
    // A long clip from a file or a recipe plays from a file of its samples, a little at a time:
    // true, with that file and its sample rate, once it is ready.
    bool streamedSamples(std::shared_ptr<const audio::SampleFile>& file, int& rate);

private:
    // Loading is not a change a reader of the clip can see, so the const readers may do it.
    void startLoad() const;
    void takeResult() const;
    const audio::ClipData* loaded() const;

    std::string file_;
    ClipRecipe recipe_;
    mutable std::shared_future<std::shared_ptr<const audio::ClipData>> pending_;
    mutable std::shared_ptr<const audio::ClipData> data_;
    mutable bool failureLogged_ = false;
    uint32_t buffer_ = 0;
    uint32_t bufferGeneration_ = 0;
};

// A lost sound file plays as silence rather than stopping the game.
template <>
inline constexpr bool kStandInWhenMissing<AudioClip> = true;

class AudioMixer;

// A group of the mixer: its level in decibels multiplies every source routed to it, and its
// parent's in turn. Content names a group by name; the group lives as long as its mixer.
//
// The level is the fader plus what the volume gives through the response. The volume is what
// code sets through the exposed parameter, in the parameter's own decibels; the response is the
// mix's taper of it: points [volume, decibels], joined by straight lines and held flat past the
// ends. Without a response the volume is the level. A volume at -80 dB is silence whatever the
// response and the fader say, and so is a level at -80 dB or below.
//   {"name": "Music", "parent": "Master", "volumeParameter": "MusicVolume", "fader": -4,
//    "response": [[-80, -48], [-50, 0], [-20, 8]]}
class AudioMixerGroup {
public:
    std::string name;
    std::string parent;           // empty for the top group
    std::string volumeParameter;  // the exposed parameter that sets its volume, or empty
    float volume = 0.0f;          // decibels, as the parameter was set
    float fader = 0.0f;           // decibels
    std::vector<Vector2> response;

    static void reflectRecord(RecordBuilder<AudioMixerGroup>& b);
    // This group's own level in decibels, kSilence (or below) for silence.
    float level() const;
    // Linear gain through the whole chain of parents; silence is 0.
    float gain() const;
    const AudioMixerGroup* parentGroup() const { return parent_; }

private:
    friend struct FieldCodec<std::vector<AudioMixerGroup>>;
    const AudioMixerGroup* parent_ = nullptr;
};

// {"asset": "AudioMixer", "fields": {"groups": [
//     {"name": "Master"},
//     {"name": "Sound", "parent": "Master", "volumeParameter": "SoundVolume"},
//     {"name": "Music", "parent": "Master", "volumeParameter": "MusicVolume"}]}}
class AudioMixer final : public Asset, public std::enable_shared_from_this<AudioMixer> {
public:
    static void reflect(ClassBuilder<AudioMixer>& b);

    static constexpr float kSilence = -80.0f;  // decibels
    static constexpr float kMaximum = 20.0f;

    // Sets an exposed parameter in decibels, clamped to -80..20; false (with a log line) for a
    // name the mixer does not expose.
    bool setFloat(std::string_view parameter, float decibels);
    bool getFloat(std::string_view parameter, float& decibels) const;
    // Shares ownership of the mixer; empty when there is no such group.
    std::shared_ptr<AudioMixerGroup> findGroup(std::string_view name);
    const std::vector<AudioMixerGroup>& groups() const { return groups_; }

    // The mixer every source and content file refers to.
    static constexpr std::string_view kResourcePath = "AudioMixer";

private:
    std::vector<AudioMixerGroup> groups_;
};

template <>
struct FieldCodec<std::vector<AudioMixerGroup>> {
    static void read(ContentValue v, std::vector<AudioMixerGroup>* out, LoadContext& c);
};
// A group of the "AudioMixer" mixer, by name: "outputAudioMixerGroup": "Sound".
template <>
struct FieldCodec<std::shared_ptr<AudioMixerGroup>> {
    static void read(ContentValue v, std::shared_ptr<AudioMixerGroup>* out, LoadContext& c);
};

enum class TimeBase { Game, Unscaled };

// Plays clips on its object. Designer fields: clip, playOnAwake, loop, volume, pitch,
// outputAudioMixerGroup. A source plays again from the start each time it is enabled with
// playOnAwake set, and falls silent when disabled or when its object is deactivated.
class AudioSource final : public Component {
public:
    AudioSource();
    ~AudioSource() override;
    static void reflect(ClassBuilder<AudioSource>& b);

    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Stops what the source is playing (its one-shots play on).
    void setClip(std::shared_ptr<AudioClip> clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    // 0..1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Playback rate: 2 is an octave up and twice as fast. Negative values are refused.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    void play();
    // Stops the clip and every one-shot.
    void stop();
    void pause();
    void unPause();
    // The clip (not the one-shots) is playing, or waiting to start; false while paused.
    bool isPlaying() const;
    // Plays `clip` once over whatever plays, with the source's pitch, volume and group. A few play
    // at once; one more replaces the oldest.
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // One-shots started on this source since it was made (those an output without sound never
    // starts are not counted).
    uint64_t oneShotsPlayed() const { return oneShotCount_; }

    // Moves the volume to `target` over `seconds` of game time (frozen while paused) or unscaled
    // time, then calls `onComplete`. A new fade replaces the running one without calling its end.
    void fadeTo(float target, float seconds, TimeBase time = TimeBase::Game, std::function<void()> onComplete = {});
    void stopFade();
    bool isFading() const { return fading_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static constexpr int kOneShotVoices = 4;

private:
    friend class AudioMixer;
    // The mixer changed: every source recomputes its gains.
    static void refreshAllGains();
    float gain(float scale = 1.0f) const;
    void refreshGains();
    void startMain();
    void startOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale);
    void watchPending();
    Routine pendingRoutine();
    Routine fadeRoutine(float from, float target, float seconds, TimeBase time);

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    std::shared_ptr<AudioMixerGroup> group_;

    std::unique_ptr<audio::Voice> main_;
    std::unique_ptr<audio::Voice> oneShots_[kOneShotVoices];
    float oneShotScale_[kOneShotVoices] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint64_t oneShotAge_[kOneShotVoices] = {};
    uint64_t oneShotCount_ = 0;
    // Waiting for a clip that is not ready yet.
    bool mainPending_ = false;
    bool pausedPending_ = false;
    std::shared_ptr<AudioClip> pendingShots_[kOneShotVoices];
    float pendingScales_[kOneShotVoices] = {};
    RoutineHandle pendingWatch_;

    bool fading_ = false;
    RoutineHandle fade_;
    std::function<void()> fadeDone_;
    size_t registryIndex_ = 0;
};

}  // namespace platform
