// The mix as a listener meets it: the loudness meter that masters it, the mixer's faders and
// tapers that turn the player's levels into gain, and clips that end with a fade.
#include <cmath>
#include <numbers>
#include <string>

#include "EngineFixture.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioAnalysis.h"
#include "platform/audio/AudioTypes.h"
#include "platform/content/Content.h"

using namespace platform;

namespace {

// A sine of `amplitude` in every channel, with a phase in radians.
PcmBuffer sine(double frequency, double amplitude, double seconds, int channels = 2, int sampleRate = 48000,
               double phase = 0.0) {
    PcmBuffer pcm;
    pcm.channels = channels;
    pcm.sampleRate = sampleRate;
    const size_t frames = static_cast<size_t>(seconds * sampleRate);
    for (size_t i = 0; i < frames; ++i) {
        const float x = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate + phase));
        for (int c = 0; c < channels; ++c) pcm.samples.push_back(x);
    }
    return pcm;
}

void append(PcmBuffer& to, const PcmBuffer& more) { to.samples.insert(to.samples.end(), more.samples.begin(), more.samples.end()); }

double dbfs(double decibels) { return std::pow(10.0, decibels / 20.0); }

TEST(LoudnessMeter, ReadsTheReferenceTonesAsTheStandardDoes) {
    // A 1 kHz tone at -23 dBFS in both channels is -23 LUFS by definition; the K-weighting lifts
    // the highs (the head's shelf) and cuts the lows. The figures off 1 kHz agree with an
    // independent meter (ffmpeg's ebur128) to 0.1 dB.
    struct Row {
        const char* what;
        double frequency;
        int channels, sampleRate;
        double expected;
    } rows[] = {
        {"1 kHz stereo at 48 kHz", 997.0, 2, 48000, -23.0},
        {"1 kHz stereo at 44.1 kHz", 997.0, 2, 44100, -23.0},
        {"1 kHz mono: one channel's worth", 997.0, 1, 48000, -26.0},
        {"10 kHz: lifted by the shelf", 10000.0, 2, 44100, -19.6},
        {"40 Hz: cut by the high pass", 40.0, 2, 44100, -29.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(analysis::integratedLoudness(sine(row.frequency, dbfs(-23.0), 5.0, row.channels, row.sampleRate)),
                    row.expected, 0.1);
    }
}

TEST(LoudnessMeter, QuietStretchesAndSilenceAreGatedOut) {
    // The EBU's gating case, shortened: a quiet passage 13 LU under the main one is left out by
    // the relative gate, silence by the absolute one. Averaged plainly, the first would read -25
    // and the second -27.8. The few blocks that straddle an edge count, partly filled, as they do
    // on any meter (ffmpeg's reads these two -23.1 and -23.3).
    PcmBuffer quietLoudQuiet = sine(997.0, dbfs(-36.0), 4.0);
    append(quietLoudQuiet, sine(997.0, dbfs(-23.0), 12.0));
    append(quietLoudQuiet, sine(997.0, dbfs(-36.0), 4.0));
    EXPECT_NEAR(analysis::integratedLoudness(quietLoudQuiet), -23.1, 0.05);

    PcmBuffer withSilence = sine(997.0, 0.0, 5.0);
    append(withSilence, sine(997.0, dbfs(-23.0), 5.0));
    append(withSilence, sine(997.0, 0.0, 5.0));
    EXPECT_NEAR(analysis::integratedLoudness(withSilence), -23.3, 0.05);

    // Nothing to measure: silence, a sound below -70 LUFS, and less than one 400 ms block.
    EXPECT_EQ(analysis::integratedLoudness(sine(997.0, 0.0, 3.0)), -HUGE_VAL);
    EXPECT_EQ(analysis::integratedLoudness(sine(997.0, dbfs(-75.0), 3.0)), -HUGE_VAL);
    EXPECT_EQ(analysis::integratedLoudness(sine(997.0, dbfs(-23.0), 0.3)), -HUGE_VAL);
}

TEST(LoudnessMeter, TruePeakFindsWhatFallsBetweenTheSamples) {
    // A tone at a quarter of the sample rate, 45 degrees off: every sample lands at 0.707 of the
    // crest, so the samples read 3 dB low and the true peak must find the crest itself.
    const PcmBuffer between = sine(12000.0, 0.5, 1.0, 2, 48000, std::numbers::pi / 4.0);
    EXPECT_NEAR(analysis::samplePeak(between), -9.03, 0.05);
    EXPECT_NEAR(analysis::truePeak(between), -6.02, 0.2);

    // A slow tone has its crests on samples: both readings agree.
    const PcmBuffer slow = sine(997.0, 0.5, 1.0);
    EXPECT_NEAR(analysis::truePeak(slow), analysis::samplePeak(slow), 0.05);

    // A single full-scale sample rings on both sides when reconstructed.
    PcmBuffer click = sine(997.0, 0.0, 0.1);
    click.samples[2000] = 1.0f;
    EXPECT_GE(analysis::truePeak(click), -0.5);
    EXPECT_EQ(analysis::truePeak(sine(997.0, 0.0, 0.1)), -HUGE_VAL);
}

class AudioMixTest : public testing_support::EngineTest {
protected:
    void SetUp() override { registerAudioTypes(); }

    static std::shared_ptr<AudioMixer> mixer(const std::string& groups) {
        return std::dynamic_pointer_cast<AudioMixer>(buildAsset(
            parseContentText(R"({"asset": "AudioMixer", "fields": {"groups": )" + groups + "}}", "AudioMixer.json", "AudioMixer")));
    }
};

TEST_F(AudioMixTest, AGroupsLevelIsItsFaderPlusItsTaperOfTheParameter) {
    auto m = mixer(R"([{"name": "Master", "fader": -2},
        {"name": "Music", "parent": "Master", "volumeParameter": "MusicVolume", "fader": -4,
         "response": [[-80, -40], [-50, 0], [-20, 8]]},
        {"name": "Plain", "parent": "Master", "volumeParameter": "PlainVolume"}])");
    ASSERT_TRUE(m);
    auto music = m->findGroup("Music");
    auto plain = m->findGroup("Plain");
    struct Row {
        float parameter;
        float musicLevel;  // the group's own level: fader plus taper
    } rows[] = {
        {-50.0f, -4.0f},  // on a point
        {-20.0f, 4.0f},
        {-35.0f, 0.0f},  // halfway between two points
        {-65.0f, -24.0f},
        {0.0f, 4.0f},     // past the last point: held
        {-79.0f, -42.67f},
        {-80.0f, AudioMixer::kSilence},  // the parameter's silence is silence, whatever the taper
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.parameter);
        ASSERT_TRUE(m->setFloat("MusicVolume", row.parameter));
        float stored = 0.0f;
        ASSERT_TRUE(m->getFloat("MusicVolume", stored));
        EXPECT_EQ(stored, row.parameter) << "the parameter reads back as it was set";
        EXPECT_NEAR(music->level(), row.musicLevel, 0.01f);
        const float expectedGain = row.musicLevel <= AudioMixer::kSilence ? 0.0f : std::pow(10.0f, (row.musicLevel - 2.0f) / 20.0f);
        EXPECT_NEAR(music->gain(), expectedGain, 1e-4f) << "the master's fader applies too";
    }

    // Without a response the parameter is the level, as before there were tapers.
    ASSERT_TRUE(m->setFloat("PlainVolume", -6.0f));
    EXPECT_NEAR(plain->gain(), std::pow(10.0f, -8.0f / 20.0f), 1e-5f);
}

TEST_F(AudioMixTest, AFaderThatPullsALevelToSilenceSilencesIt) {
    auto m = mixer(R"([{"name": "Sound", "volumeParameter": "SoundVolume", "fader": -30, "response": [[-80, -60], [-20, 0]]}])");
    ASSERT_TRUE(m);
    auto sound = m->findGroup("Sound");
    ASSERT_TRUE(m->setFloat("SoundVolume", -70.0f));  // -50 through the taper, -80 with the fader
    EXPECT_EQ(sound->gain(), 0.0f);
    ASSERT_TRUE(m->setFloat("SoundVolume", -20.0f));
    EXPECT_NEAR(sound->gain(), std::pow(10.0f, -30.0f / 20.0f), 1e-5f);
}

TEST_F(AudioMixTest, AResponseMustRiseInVolume) {
    try {
        mixer(R"([{"name": "Music", "volumeParameter": "MusicVolume", "response": [[-50, 0], [-50, 3]]}])");
        ADD_FAILURE() << "a taper with two points at one volume was accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.jsonPath(), "/fields/groups/0");
        EXPECT_NE(e.message().find("must rise in volume"), std::string::npos) << e.message();
    }
}

TEST_F(AudioMixTest, AFadeOutEndsTheClipAlongAnSCurveAndLeavesTheRestAlone) {
    ClipRecipe recipe;
    recipe.seconds = 2.0f;
    recipe.peak = 0.5f;
    recipe.fadeOut = 1.0f;
    Layer tone;
    tone.frequency = 441.0f;  // whole cycles in every 10 ms window
    recipe.layers.push_back(tone);
    const PcmBuffer pcm = synthesize(recipe);
    const auto samples = analysis::channel(pcm);
    auto levelAt = [&](double seconds) {
        const size_t at = static_cast<size_t>(seconds * pcm.sampleRate);
        return analysis::rms(analysis::slice(samples, at - 441 / 2, at + 441 / 2)) / (0.5f / std::sqrt(2.0f));
    };
    EXPECT_NEAR(levelAt(0.5), 1.0f, 0.02f) << "before the fade the clip keeps its normalised level";
    EXPECT_NEAR(analysis::peak(analysis::slice(samples, 0, samples.size() / 2)), 0.5f, 0.01f);
    // Slow at first, half way in the middle, slow again into silence.
    EXPECT_NEAR(levelAt(1.1), 0.972f, 0.02f);
    EXPECT_NEAR(levelAt(1.5), 0.5f, 0.02f);
    EXPECT_NEAR(levelAt(1.9), 0.028f, 0.01f);
    EXPECT_LT(analysis::peak(analysis::slice(samples, samples.size() - 441, samples.size())), 1e-3f);
}

TEST_F(AudioMixTest, FadeMistakesNameTheirPlace) {
    auto errorOf = [](const std::string& recipe) -> std::string {
        try {
            parseContentText(R"({"asset": "AudioClip", "fields": {"recipe": )" + recipe + "}}", "Bad.json", "Audio/Bad");
        } catch (const ContentError& e) {
            return e.jsonPath() + ": " + e.message();
        }
        return "no error";
    };
    EXPECT_EQ(errorOf(R"({"seconds": 1, "fadeOut": -0.5, "layers": [{}]})"), "/fields/recipe/fadeOut: a fade cannot be negative");
    EXPECT_EQ(errorOf(R"({"seconds": 1, "fadeOut": 2, "layers": [{}]})"), "/fields/recipe/fadeOut: the fade is longer than the clip");
    EXPECT_EQ(errorOf(R"({"seconds": 1, "loop": true, "fadeOut": 0.5, "layers": [{}]})"),
              "/fields/recipe/fadeOut: a loop has no end to fade out");
}

}  // namespace
