// Sound, checked the way a tester listens: what reaches OpenAL Soft's wave output is recorded and
// measured. Plus the parts that need no device: fades, the intro player's end, our own clips.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "EngineFixture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioAnalysis.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/AudioWav.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/video/VideoPlayer.h"

extern char** environ;

using namespace platform;

namespace {

constexpr const char* kChildVariable = "AEROLITH_AUDIO_TEST_CHILD";
constexpr float kToneAmplitude = 0.8f;
constexpr float kToneFrequency = 441.0f;  // a whole number of cycles in one second: loops cleanly

PcmBuffer tone(float seconds = 1.0f, int sampleRate = 44100) {
    PcmBuffer pcm;
    pcm.channels = 1;
    pcm.sampleRate = sampleRate;
    pcm.samples.resize(static_cast<size_t>(seconds * sampleRate));
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = kToneAmplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * kToneFrequency * i / sampleRate));
    return pcm;
}

float toneRms(float gain) { return kToneAmplitude * gain / std::sqrt(2.0f); }

class AudioTest : public testing_support::EngineTest {
protected:
    void SetUp() override { registerAudioTypes(); }

    AudioSource* makeSource(const std::shared_ptr<AudioClip>& clip) {
        GameObject* object = GameObject::create("Speaker");
        auto* source = object->addComponent<AudioSource>();
        source->setClip(clip);
        source->setLoop(true);
        return source;
    }
};

// OpenAL Soft reads its configuration once per process, at its first call, so a test that needs
// a particular output has to be the first to open one in its process: each of these tests runs
// again in a fresh copy of this test binary, and the copy does the work.
class FreshOutputTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        child_ = std::getenv(kChildVariable) != nullptr;
    }

    void TearDown() override {
        Audio::shutdown();
        AudioListener::setVolume(1.0f);
        AudioListener::setPause(false);
    }

    // True in the fresh process, where the test body runs; in the first process it runs the copy
    // and reports whether the copy passed.
    bool runHere() {
        if (child_) return true;
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kChildVariable) + "=1");
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        std::string filterArg = filter;
        char* argv[] = {self.data(), filterArg.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in its own process (see above)";
        return false;
    }

    // Lets the device mix `seconds` more of sound, running engine frames meanwhile. The output
    // runs at its own pace, so this waits on what it has mixed, not on the clock.
    double mix(double seconds) {
        const double until = Audio::deviceTime() + seconds;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Audio::deviceTime() < until) {
            engine.frame(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "the wave output stopped mixing";
                break;
            }
        }
        return Audio::deviceTime();
    }

    bool child_ = false;
};

// Records the output through a wave file and measures what was heard.
class AudioRecordingTest : public FreshOutputTest {
protected:
    void SetUp() override {
        FreshOutputTest::SetUp();
        if (!child_) return;
        wave_ = std::filesystem::temp_directory_path() / ("aerolith-audio-test-" + std::to_string(getpid()) + ".wav");
        AudioOptions options;
        options.waveFile = wave_.string();
        ASSERT_TRUE(Audio::init(options));
    }

    void TearDown() override {
        FreshOutputTest::TearDown();
        if (!wave_.empty()) std::filesystem::remove(wave_);
    }

    struct Span {
        double from, to;
    };
    // Starts a span of the recording now, mixes it, and returns it.
    Span record(double seconds) {
        const double from = Audio::deviceTime();
        return {from, mix(seconds)};
    }

    // Closes the device (completing the file) and reads the recording back.
    void finish() {
        Audio::shutdown();
        PcmBuffer pcm;
        std::string error;
        ASSERT_TRUE(readWav(wave_, pcm, error)) << error;
        ASSERT_EQ(pcm.channels, 2);
        left_ = analysis::channel(pcm, 0);
        right_ = analysis::channel(pcm, 1);
        rate_ = pcm.sampleRate;
    }

    // The recorded samples of a span, less its edges (a change reaches the output at the next
    // mixing period).
    std::vector<float> heard(const Span& span, bool right = false) const {
        const double margin = 0.06;
        const auto& samples = right ? right_ : left_;
        return analysis::slice(samples, static_cast<size_t>((span.from + margin) * rate_),
                               static_cast<size_t>((span.to - margin) * rate_));
    }
    float rmsOf(const Span& span) const { return analysis::rms(heard(span)); }

    std::filesystem::path wave_;
    std::vector<float> left_, right_;
    int rate_ = 44100;
};

constexpr float kSilent = 1e-5f;

// A clip loaded by resource path from a 16-bit WAV file, through a mixer group, at the levels
// that were set: the source's volume, the group's decibels and the listener's gain multiply.
TEST_F(AudioRecordingTest, VolumeGroupAndListenerGainMultiply) {
    if (!runHere()) return;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("aerolith-audio-content-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Audio");
    PcmBuffer stereoTone = tone();
    stereoTone.channels = 2;
    stereoTone.samples.clear();
    for (float x : tone().samples) stereoTone.samples.insert(stereoTone.samples.end(), {x, x});
    std::string error;
    ASSERT_TRUE(writeWav(root / "Audio/Tone.wav", stereoTone, error)) << error;
    std::ofstream(root / "Audio/Tone.json") << R"({"asset": "AudioClip", "fields": {"file": "Audio/Tone.wav"}})";
    std::ofstream(root / "AudioMixer.json") << R"({"asset": "AudioMixer", "fields": {"groups": [
        {"name": "Master"}, {"name": "Sound", "parent": "Master", "volumeParameter": "SoundVolume"}]}})";
    const std::filesystem::path previousRoot = contentRoot();
    setContentRoot(root);

    auto clip = Resources::load<AudioClip>("Audio/Tone");
    auto mixer = Resources::load<AudioMixer>("AudioMixer");
    ASSERT_TRUE(clip && mixer);
    ASSERT_TRUE(clip->waitUntilLoaded());
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    AudioSource* source = makeSource(clip);
    source->setVolume(0.5f);
    source->setOutputAudioMixerGroup(mixer->findGroup("Sound"));
    EXPECT_TRUE(mixer->setFloat("SoundVolume", -6.0f));
    EXPECT_FALSE(mixer->setFloat("NoSuchVolume", 0.0f));
    source->play();

    const Span asSet = record(0.35);
    AudioListener::setVolume(0.5f);
    const Span halfListener = record(0.3);
    AudioListener::setVolume(100.0f);  // what the settings pass: full scale, not forty decibels more
    const Span fullListener = record(0.3);
    mixer->setFloat("SoundVolume", AudioMixer::kSilence);
    const Span groupSilenced = record(0.3);
    float db = 0.0f;
    EXPECT_TRUE(mixer->getFloat("SoundVolume", db));
    EXPECT_EQ(db, -80.0f);
    finish();
    setContentRoot(previousRoot);
    std::filesystem::remove_all(root);

    const float expected = toneRms(0.5f * std::pow(10.0f, -6.0f / 20.0f));
    EXPECT_NEAR(rmsOf(asSet), expected, 0.02f * expected);
    EXPECT_NEAR(analysis::rms(heard(asSet, true)), expected, 0.02f * expected);  // both ears alike
    EXPECT_NEAR(rmsOf(halfListener), 0.5f * expected, 0.01f * expected);
    EXPECT_NEAR(rmsOf(fullListener), expected, 0.02f * expected);
    EXPECT_LT(rmsOf(groupSilenced), kSilent);
}

TEST_F(AudioRecordingTest, PitchTwoDoublesTheFrequency) {
    if (!runHere()) return;
    AudioSource* source = makeSource(AudioClip::create(tone()));
    source->play();
    const Span normal = record(0.35);
    source->setPitch(2.0f);
    const Span doubled = record(0.35);
    finish();

    EXPECT_NEAR(analysis::zeroCrossingFrequency(heard(normal), rate_), kToneFrequency, 1.0f);
    EXPECT_NEAR(analysis::zeroCrossingFrequency(heard(doubled), rate_), 2.0f * kToneFrequency, 2.0f);
    // Resampled, not clipped or thinned.
    EXPECT_NEAR(rmsOf(doubled), toneRms(1.0f), 0.02f * toneRms(1.0f));
}

// Pause, the listener's pause (the app in the background) and stop all fall silent; pause
// resumes where it was, a click while the listener is paused is never heard, stop ends it.
TEST_F(AudioRecordingTest, PausesAndStopFallSilent) {
    if (!runHere()) return;
    auto click = AudioClip::create(tone(0.2f));
    AudioSource* source = makeSource(AudioClip::create(tone()));
    source->play();
    const Span playing = record(0.25);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    const Span paused = record(0.25);
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    const Span resumed = record(0.25);
    AudioListener::setPause(true);
    source->playOneShot(click);
    EXPECT_TRUE(source->isPlaying());  // held, not stopped
    const Span listenerPaused = record(0.25);
    AudioListener::setPause(false);
    const Span listenerResumed = record(0.25);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
    const Span stopped = record(0.25);
    finish();

    const float full = toneRms(1.0f);
    EXPECT_NEAR(rmsOf(playing), full, 0.02f * full);
    EXPECT_LT(rmsOf(paused), kSilent);
    EXPECT_NEAR(rmsOf(resumed), full, 0.02f * full);
    EXPECT_LT(rmsOf(listenerPaused), kSilent);
    // Only the looping clip: a click dropped during the pause would add to it here.
    EXPECT_NEAR(rmsOf(listenerResumed), full, 0.02f * full);
    EXPECT_LT(rmsOf(stopped), kSilent);
}

// The intro's sound plays straight to the output at its track's volume, and mute silences it.
TEST_F(AudioRecordingTest, VideoTrackVolumeAndMute) {
    if (!runHere()) return;
    auto video = std::make_shared<VideoClip>();
    video->duration = 5.0f;
    video->audioTracks.push_back(AudioClip::create(tone(5.0f)));
    auto* player = GameObject::create("Intro")->addComponent<VideoPlayer>();
    player->setDirectAudioVolume(0, 0.5f);
    player->clip = video;
    player->play();
    const Span half = record(0.3);
    player->setDirectAudioMute(0, true);
    const Span muted = record(0.3);
    finish();

    EXPECT_NEAR(rmsOf(half), toneRms(0.5f), 0.02f * toneRms(0.5f));
    EXPECT_LT(rmsOf(muted), kSilent);
}

// Once a clip is in the device's buffer the clip lets its own samples go; its length stays, and a
// device opened later still gets the whole clip (made again from the file), not silence.
TEST_F(AudioRecordingTest, FileClipPlaysAgainOnAReopenedDevice) {
    if (!runHere()) return;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("aerolith-audio-reopen-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Audio");
    std::string error;
    ASSERT_TRUE(writeWav(root / "Audio/Tone.wav", tone(), error)) << error;
    std::ofstream(root / "Audio/Tone.json") << R"({"asset": "AudioClip", "fields": {"file": "Audio/Tone.wav"}})";
    const std::filesystem::path previousRoot = contentRoot();
    setContentRoot(root);

    auto clip = Resources::load<AudioClip>("Audio/Tone");
    ASSERT_TRUE(clip && clip->waitUntilLoaded());
    AudioSource* source = makeSource(clip);
    source->play();
    mix(0.1);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->frequency(), 44100);

    Audio::shutdown();
    AudioOptions options;
    options.waveFile = wave_.string();
    ASSERT_TRUE(Audio::init(options));
    source->play();
    const Span again = record(0.35);
    finish();
    setContentRoot(previousRoot);
    std::filesystem::remove_all(root);

    EXPECT_NEAR(rmsOf(again), toneRms(1.0f), 0.02f * toneRms(1.0f));
}

// The largest step between two neighbouring samples: a sine of kToneAmplitude at kToneFrequency
// never steps more than about 0.05 at 44.1 kHz, while a gap, a repeated or a skipped stretch
// jumps by far more.
float largestStep(const std::vector<float>& samples) {
    float largest = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    return largest;
}

// A clip long enough to be streamed (music) plays from its file a fraction of a second at a time:
// across every buffer it is queued in and across its loop it runs on without a gap or a click,
// pauses where it is, and carries on from there.
TEST_F(AudioRecordingTest, ALongClipStreamsWithoutASeam) {
    if (!runHere()) return;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("aerolith-audio-stream-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Audio");
    std::string error;
    ASSERT_TRUE(writeWav(root / "Audio/Long.wav", tone(10.0f), error)) << error;
    std::ofstream(root / "Audio/Long.json") << R"({"asset": "AudioClip", "fields": {"file": "Audio/Long.wav"}})";
    const std::filesystem::path previousRoot = contentRoot();
    setContentRoot(root);

    auto clip = Resources::load<AudioClip>("Audio/Long");
    ASSERT_TRUE(clip && clip->waitUntilLoaded());
    EXPECT_FLOAT_EQ(clip->length(), 10.0f);
    AudioSource* source = makeSource(clip);
    source->play();
    const Span throughTheLoop = record(10.5);
    source->pause();
    EXPECT_FALSE(source->isPlaying());
    const Span paused = record(0.3);
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    const Span resumed = record(0.4);
    AudioListener::setPause(true);
    EXPECT_TRUE(source->isPlaying());
    const Span listenerPaused = record(0.3);
    AudioListener::setPause(false);
    const Span listenerResumed = record(0.4);
    finish();
    setContentRoot(previousRoot);
    std::filesystem::remove_all(root);

    const float full = toneRms(1.0f);
    const float smooth = 0.07f * 44100.0f / static_cast<float>(rate_);
    EXPECT_NEAR(rmsOf(throughTheLoop), full, 0.02f * full);
    EXPECT_LT(largestStep(heard(throughTheLoop)), smooth);
    EXPECT_LT(largestStep(heard(throughTheLoop, true)), smooth);
    EXPECT_LT(rmsOf(paused), kSilent);
    EXPECT_NEAR(rmsOf(resumed), full, 0.02f * full);
    EXPECT_LT(largestStep(heard(resumed)), smooth);
    EXPECT_LT(rmsOf(listenerPaused), kSilent);
    EXPECT_NEAR(rmsOf(listenerResumed), full, 0.02f * full);
    EXPECT_LT(largestStep(heard(listenerResumed)), smooth);
}

// Headless runs use the null output: recipes are not rendered, yet a sound still lasts as long
// as it would have, so a run behaves the same with and without a speaker.
using AudioSilentOutputTest = FreshOutputTest;
TEST_F(AudioSilentOutputTest, RecipesPlayAsSilenceOfTheirLength) {
    if (!runHere()) return;
    AudioOptions options;
    options.silent = true;
    ASSERT_TRUE(Audio::init(options));
    auto clip = std::dynamic_pointer_cast<AudioClip>(buildAsset(parseContentText(
        R"({"asset": "AudioClip", "fields": {"recipe": {"layers": [{"duration": 0.4, "release": 0}]}}})", "Beep.json",
        "Audio/Beep")));
    ASSERT_TRUE(clip);
    AudioSource* source = makeSource(clip);
    source->setLoop(false);
    source->play();
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Loaded);  // nothing was rendered
    mix(0.2);
    EXPECT_TRUE(source->isPlaying());
    mix(0.4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, VideoPlayerEndsOnceOnUnscaledTime) {
    auto video = std::make_shared<VideoClip>();
    video->duration = 0.5f;
    auto* player = GameObject::create("Intro")->addComponent<VideoPlayer>();
    int ends = 0;
    double timeAtEnd = -1.0;
    player->loopPointReached.addListener([&](VideoPlayer& p) {
        ++ends;
        timeAtEnd = p.time();
    });
    player->clip = video;
    player->play();
    Time::setTimeScale(0.0f);  // the game is paused; the intro goes on
    frames(24, 0.02);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(player->isPlaying());
    frames(2, 0.02);
    EXPECT_EQ(ends, 1);
    EXPECT_DOUBLE_EQ(timeAtEnd, 0.5);
    EXPECT_FALSE(player->isPlaying());
    frames(50, 0.02);
    EXPECT_EQ(ends, 1);
    EXPECT_DOUBLE_EQ(player->time(), 0.5);  // the last picture stays

    player->isLooping = true;
    player->play();
    frames(55, 0.02);  // over a second: twice round
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(AudioTest, FadesRunOnTheirOwnClockAndEndOnce) {
    AudioSource* source = makeSource(nullptr);
    int done = 0;
    source->setVolume(0.1f);
    source->fadeTo(0.5f, 1.0f, TimeBase::Game, [&] { ++done; });
    frames(25, 0.02);
    EXPECT_NEAR(source->volume(), 0.3f, 1e-4f);
    Time::setTimeScale(0.0f);
    frames(50, 0.02);
    EXPECT_NEAR(source->volume(), 0.3f, 1e-4f);  // a game-time fade waits out the pause
    Time::setTimeScale(1.0f);
    frames(30, 0.02);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(source->isFading());

    Time::setTimeScale(0.0f);
    source->fadeTo(0.0f, 0.5f, TimeBase::Unscaled, [&] { ++done; });
    frames(30, 0.02);
    EXPECT_FLOAT_EQ(source->volume(), 0.0f);
    EXPECT_EQ(done, 2);

    // A fade replaced by another never reports its end.
    source->fadeTo(1.0f, 1.0f, TimeBase::Unscaled, [&] { done += 100; });
    frames(5, 0.02);
    source->fadeTo(0.2f, 0.1f, TimeBase::Unscaled);
    frames(60, 0.02);
    EXPECT_FLOAT_EQ(source->volume(), 0.2f);
    EXPECT_EQ(done, 2);
}

TEST_F(AudioTest, WithoutADeviceEverythingIsHarmless) {
    Audio::shutdown();
    ASSERT_FALSE(Audio::available());
    auto clip = AudioClip::create(tone(0.1f));
    AudioSource* source = makeSource(clip);
    source->play();
    source->playOneShot(clip, 0.5f);
    source->setPitch(1.3f);
    source->pause();
    source->unPause();
    AudioListener::setPause(true);
    AudioListener::setPause(false);
    AudioListener::setVolume(0.7f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch(), 1.3f);
    source->stop();

    auto video = std::make_shared<VideoClip>();
    video->duration = 0.1f;
    video->audioTracks.push_back(clip);
    auto* player = GameObject::create("Intro")->addComponent<VideoPlayer>();
    int ends = 0;
    player->loopPointReached.addListener([&](VideoPlayer&) { ++ends; });
    player->clip = video;
    player->play();
    frames(10, 0.02);
    EXPECT_EQ(ends, 1);  // the intro still ends and the game moves on
    destroy(&source->gameObject());
    frames(1);
    AudioListener::setVolume(1.0f);
}

// Our clips as a player meets them: audible, never clipped, no click where a loop comes round
// or where a one-shot ends. Clips of more than two seconds are checked at a low sample rate:
// seams and endings do not depend on it, and a minute of music renders slowly in a debug build.
TEST_F(AudioTest, EveryClipIsCleanAndEveryLoopIsSeamless) {
    const std::vector<std::string> clips = Resources::listFolder("Audio");
    ASSERT_GE(clips.size(), 19u);
    for (const std::string& path : clips) {
        SCOPED_TRACE(path);
        auto clip = Resources::load<AudioClip>(path);
        ASSERT_TRUE(clip);
        ClipRecipe recipe = clip->recipe();
        ASSERT_FALSE(recipe.empty());
        if (recipe.length() > 2.0) recipe.sampleRate = 8000;
        const PcmBuffer pcm = synthesize(recipe);
        ASSERT_NEAR(pcm.seconds(), recipe.length(), 1.0 / recipe.sampleRate);
        float peak = 0.0f;
        for (float x : pcm.samples) {
            ASSERT_TRUE(std::isfinite(x));
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.95f);
        for (int c = 0; c < pcm.channels; ++c) {
            const std::vector<float> samples = analysis::channel(pcm, c);
            if (recipe.loop) {
                const auto seam = analysis::seam(samples);
                EXPECT_LE(seam.seamStep, seam.typicalStep);
            } else {
                EXPECT_LT(analysis::peak(analysis::slice(samples, samples.size() - pcm.sampleRate / 200, samples.size())), 0.01f);
            }
        }
    }
}

TEST_F(AudioTest, RecipeMistakesNameTheirPlace) {
    auto errorOf = [](const std::string& recipe) -> std::string {
        try {
            parseContentText(R"({"asset": "AudioClip", "fields": {"recipe": )" + recipe + "}}", "Bad.json", "Audio/Bad");
        } catch (const ContentError& e) {
            return e.jsonPath() + ": " + e.message();
        }
        return "no error";
    };
    EXPECT_EQ(errorOf(R"({"score": {"bars": 1, "instruments": [{"name": "a", "layers": [{}]}],
                                      "tracks": [{"instrument": "b", "notes": "C4:1"}]}})"),
              "/fields/recipe/score/tracks/0/instrument: no instrument \"b\" in this score");
    EXPECT_EQ(errorOf(R"({"score": {"bars": 1, "instruments": [{"name": "a", "layers": [{}]}],
                                      "tracks": [{"instrument": "a", "notes": "C4:1 H4:1"}]}})"),
              "/fields/recipe/score/tracks/0/notes: note 2 \"H4:1\": expected a note like C4, F#3 or Bb2");
    EXPECT_EQ(errorOf(R"({"layers": [{"kind": "Wind"}]})"),
              "/fields/recipe/seconds: some layer sounds forever: give the clip a length in seconds, or the layer a duration");
    EXPECT_EQ(errorOf(R"({"layers": [{"wave": "Sine", "duration": 0.1, "pann": 1}]})"),
              "/fields/recipe/layers/0/pann: no field \"pann\" here");
}

}  // namespace
