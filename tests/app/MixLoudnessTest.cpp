// The game's mix as a player hears it: the built game records its own output (--audio-out) in
// the menu, in a short flight, in an aeroplane's climb-out and through the intro, and the
// recordings are measured as a
// loudness meter reads them. Frames run in step with the output while recording, so the runs are
// short and run side by side.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "platform/audio/AudioAnalysis.h"
#include "platform/audio/AudioWav.h"
#include "platform/prefs/PreferencesStore.h"

namespace {

using app_test::TempDir;

// Players on phones expect about -18 LUFS; the peaks keep a decibel of headroom below full scale.
constexpr double kTargetLoudness = -18.0;
constexpr double kLoudnessTolerance = 3.0;
constexpr double kPeakCeiling = -1.0;

// Spin up on the pad, lift off and climb, hover, fly forward, ease down: the rotor through
// everything a short flight asks of it.
constexpr const char* kFlight = "wait 0.5\nkey down Up\nwait 8.5\nkey up Up\nwait 1\nkey down W\nwait 1\nkey up W\n"
                                "key down Down\nwait 0.5\nkey up Down\n";
constexpr double kFlightSeconds = 12.0;
// The first mission's aeroplane down the Airport's runway, off the ground and climbing away: its
// engine from idle to full power and the air rushing past faster and faster.
constexpr const char* kPlaneFlight = "fly to -3300 80 2750\n";
constexpr double kPlaneFlightSeconds = 30.0;
// Only as far as the lift-off: enough to compare one level with another.
constexpr const char* kLiftOff = "wait 0.5\nkey down Up\n";
constexpr double kLiftOffSeconds = 5.0;

struct Recording {
    std::string what;
    std::string scene;
    double seconds = 0.0;
    std::string script;  // empty: none
    std::vector<std::pair<std::string, int>> prefs;  // stored before the run
    std::vector<std::string> mode = {"--mode", "Free"};  // in a flight scene
};

struct Heard {
    platform::PcmBuffer pcm;
    double loudness = -HUGE_VAL;
    double truePeak = -HUGE_VAL;
    std::string failure;  // empty when the run and the file were good
};

Heard record(const Recording& r) {
    Heard heard;
    const TempDir dir;
    {
        platform::PreferencesStore store(dir / "prefs.sqlite3");
        for (const auto& [key, value] : r.prefs) store.setInt(key, value);
    }
    std::vector<std::string> args = {"--headless", "--audio-out", (dir / "heard.wav").string(), "--scene", r.scene,
                                     "--max-seconds", std::to_string(r.seconds), "--prefs", (dir / "prefs.sqlite3").string(),
                                     "--seed", "7", "--clock", "2026-06-01T10:30:00"};
    if (r.scene != "OrlenMenu" && r.scene != "Intro") args.insert(args.end(), r.mode.begin(), r.mode.end());
    if (!r.script.empty()) {
        app_test::writeFile(dir / "script.txt", r.script);
        args.insert(args.end(), {"--script", (dir / "script.txt").string()});
    }
    const app_test::ProcessResult run = app_test::runAerolith(args, dir);
    if (run.exitCode != 0) {
        heard.failure = r.what + ": the game exited with " + std::to_string(run.exitCode) + ": " + run.err;
        return heard;
    }
    std::string error;
    if (!platform::readWav(dir / "heard.wav", heard.pcm, error)) {
        heard.failure = r.what + ": " + error;
        return heard;
    }
    heard.loudness = platform::analysis::integratedLoudness(heard.pcm);
    heard.truePeak = platform::analysis::truePeak(heard.pcm);
    return heard;
}

// Every recording at once, each in a game of its own.
std::vector<Heard> recordAll(const std::vector<Recording>& recordings) {
    std::vector<std::future<Heard>> running;
    for (const Recording& r : recordings) running.push_back(std::async(std::launch::async, record, r));
    std::vector<Heard> heard;
    for (auto& f : running) heard.push_back(f.get());
    return heard;
}

TEST(MixLoudness, TheMenuAndAFlightAtTheDefaultSettingsMeetTheTarget) {
    const std::vector<Recording> recordings = {
        {"menu", "OrlenMenu", 8.0, "", {}},
        {"flight", "World New", kFlightSeconds, kFlight, {}},
        {"aeroplane flight", "World New", kPlaneFlightSeconds, kPlaneFlight, {}, {"--mode", "Mission", "--level", "0"}},
    };
    const std::vector<Heard> heard = recordAll(recordings);
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(recordings[i].what);
        ASSERT_TRUE(heard[i].failure.empty()) << heard[i].failure;
        EXPECT_NEAR(heard[i].loudness, kTargetLoudness, kLoudnessTolerance) << "integrated loudness in LUFS";
        EXPECT_LT(heard[i].truePeak, kPeakCeiling) << "true peak in dBTP";
    }

    // The menu's music starts at the player's level: its first moments are no louder than the
    // loudest later on, as they would be if the level only applied after the music had begun.
    namespace analysis = platform::analysis;
    const platform::PcmBuffer& menu = heard[0].pcm;
    const auto samples = analysis::channel(menu);
    const auto runs = analysis::loudRuns(samples, menu.sampleRate, 1e-4f);
    ASSERT_FALSE(runs.empty());
    const size_t window = static_cast<size_t>(menu.sampleRate / 20), onset = runs.front().begin;
    auto loudest = [&](size_t from, size_t to) {
        float most = 0.0f;
        for (size_t at = from; at + window <= to; at += window / 2) most = std::max(most, analysis::rms(analysis::slice(samples, at, at + window)));
        return analysis::decibels(most);
    };
    const size_t settled = onset + 6 * window;
    ASSERT_LT(settled + 20 * window, samples.size());
    EXPECT_LT(loudest(onset, settled), loudest(settled, samples.size()) + 3.0f) << "dB in the first 0.3 s of music";
}

// The pause page stops the flight, and a stopped flight is silent: the engine is held with the
// clock and goes on when the flight does, for a helicopter and for an aeroplane alike. Paused
// for 4 s of game time from 5 s. A busy machine lets the recording run ahead of the game by a
// second or more, so the pause is found in the sound itself rather than at fixed times: the
// engine heard, then a silent stretch most of the pause long, then the engine again.
TEST(MixLoudness, APausedFlightIsSilentAndContinuingBringsTheEngineBack) {
    constexpr const char* kPauseAt5 = "wait 4.5\nclick World/Canvas/GameUI/Pause\nwait 4\nclick World/Canvas/PausePage/Continue\nwait 3.5\n";
    const std::vector<Recording> recordings = {
        {"helicopter", "World New", 12.5, std::string("wait 0.5\nkey down Up\n") + kPauseAt5, {}},
        {"aeroplane", "World New", 12.5, std::string("wait 0.5\ncontrols 0 0 1\n") + kPauseAt5, {},
         {"--mode", "Mission", "--level", "0"}},
    };
    const std::vector<Heard> heard = recordAll(recordings);
    namespace analysis = platform::analysis;
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(recordings[i].what);
        ASSERT_TRUE(heard[i].failure.empty()) << heard[i].failure;
        const int rate = heard[i].pcm.sampleRate;
        const auto samples = analysis::channel(heard[i].pcm);
        // Levels of 100 ms windows.
        const size_t window = static_cast<size_t>(rate / 10);
        std::vector<float> levels;
        for (size_t at = 0; at + window <= samples.size(); at += window)
            levels.push_back(analysis::decibels(analysis::rms(analysis::slice(samples, at, at + window))));
        // The engine at its full run: the loudest second of the recording, and the first second
        // that is nearly as loud, which comes before any pause.
        auto quietestOfSecond = [&](size_t w) {
            return *std::min_element(levels.begin() + static_cast<long>(w), levels.begin() + static_cast<long>(w) + 10);
        };
        float flying = -HUGE_VALF;
        for (size_t w = 0; w + 10 <= levels.size(); ++w) flying = std::max(flying, quietestOfSecond(w));
        EXPECT_GT(flying, -40.0f) << "dB of a second's flight: the engine is heard";
        size_t onset = 0;
        while (onset + 10 <= levels.size() && quietestOfSecond(onset) < flying - 10.0f) ++onset;
        // The longest stretch after it at least 30 dB under it, and what follows.
        size_t bestBegin = onset, bestLength = 0;
        for (size_t w = onset; w < levels.size();) {
            size_t end = w;
            while (end < levels.size() && levels[end] < flying - 30.0f) ++end;
            if (end - w > bestLength) bestBegin = w, bestLength = end - w;
            w = end + 1;
        }
        std::string heardLevels;
        for (size_t w = 0; w < levels.size(); w += 5) heardLevels += std::to_string(static_cast<int>(levels[w])) + " ";
        SCOPED_TRACE("dB every half second: " + heardLevels);
        EXPECT_GE(bestLength, 30u) << "windows of 100 ms silent in a row: the pause holds the engine";
        const size_t after = bestBegin + bestLength;
        ASSERT_LE(after + 10, levels.size()) << "the recording goes on after the pause";
        EXPECT_GT(*std::max_element(levels.begin() + static_cast<long>(after), levels.end()), flying - 10.0f)
            << "dB after continuing: the engine is back";
    }
}

TEST(MixLoudness, EachSliderAtFullIsClearlyLouderAndAtZeroSilent) {
    const std::vector<Recording> recordings = {
        {"menu music at the default", "OrlenMenu", 6.0, "", {}},
        {"menu music at 100", "OrlenMenu", 6.0, "", {{"music", 100}}},
        {"lift-off at the default", "World New", kLiftOffSeconds, kLiftOff, {}},
        {"lift-off with sound at 100", "World New", kLiftOffSeconds, kLiftOff, {{"sound", 100}}},
        {"menu music at 0", "OrlenMenu", 4.0, "", {{"music", 0}}},
        {"lift-off with sound at 0", "World New", kLiftOffSeconds, kLiftOff, {{"sound", 0}}},
        {"menu with the master volume at 0", "OrlenMenu", 4.0, "", {{"volume", 0}}},
    };
    const std::vector<Heard> heard = recordAll(recordings);
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_TRUE(heard[i].failure.empty()) << heard[i].failure;

    // Full is a clear step up from the default, not a jump to something else entirely.
    for (size_t i = 0; i < 4; i += 2) {
        SCOPED_TRACE(recordings[i + 1].what);
        ASSERT_TRUE(std::isfinite(heard[i].loudness) && std::isfinite(heard[i + 1].loudness));
        const double louder = heard[i + 1].loudness - heard[i].loudness;
        EXPECT_GE(louder, 6.0) << "LU louder than the default";
        EXPECT_LE(louder, 10.0) << "LU louder than the default";
        EXPECT_LE(platform::analysis::samplePeak(heard[i + 1].pcm), 0.0) << "turned up, the output still does not clip";
    }
    for (size_t i = 4; i < heard.size(); ++i) {
        SCOPED_TRACE(recordings[i].what);
        ASSERT_FALSE(heard[i].pcm.samples.empty());
        EXPECT_EQ(platform::analysis::samplePeak(heard[i].pcm), -HUGE_VAL) << "not a sample of sound";
    }
}

TEST(MixLoudness, TheIntroIsAsLoudAsTheGameAndFadesOutWithItsPicture) {
    // The sound's fade is the picture's: the clip ends with the video and fades over the time
    // the picture fades to black.
    auto json = [](const char* file) {
        std::ifstream in(std::filesystem::path(AEROLITH_TEST_DIR) / ".." / "content" / file);
        return nlohmann::json::parse(in);
    };
    const nlohmann::json video = json("Video/Intro.json"), picture = json("Video/IntroTitle.json"), sound = json("Audio/IntroTitle.json");
    const double duration = video["fields"]["duration"];
    const double fadeOutStart = picture["fields"]["sequence"]["fadeOutStart"];
    EXPECT_DOUBLE_EQ(sound["fields"]["recipe"]["seconds"].get<double>(), duration);
    EXPECT_NEAR(sound["fields"]["recipe"]["fadeOut"].get<double>(), duration - fadeOutStart, 1e-6);

    // The menu that follows starts its music after a pause: the intro's sound is what comes
    // before the first pause. The recording runs on past the intro, since a busy machine may
    // write the sound a little behind the game.
    Heard heard = record({"intro", "Intro", duration + 1.5, "", {}});
    ASSERT_TRUE(heard.failure.empty()) << heard.failure;
    namespace analysis = platform::analysis;
    const int rate = heard.pcm.sampleRate;
    const auto samples = analysis::channel(heard.pcm);
    const auto runs = analysis::loudRuns(samples, rate, 1e-5f);
    ASSERT_FALSE(runs.empty()) << "the intro made no sound";
    const size_t onset = runs.front().begin, pause = static_cast<size_t>(0.2 * rate);
    size_t end = 0;
    for (size_t k = 0; k < runs.size() && !end; ++k) {
        const size_t next = k + 1 < runs.size() ? runs[k + 1].begin : samples.size() + pause;
        if (next - runs[k].end >= pause) end = runs[k].end;
    }
    std::string where;
    for (const auto& run : runs) where += " " + std::to_string(double(run.begin) / rate) + ".." + std::to_string(double(run.end) / rate);
    SCOPED_TRACE("sound at" + where + " s");
    ASSERT_GT(end, onset + static_cast<size_t>(3 * rate)) << "too little of the intro was heard";
    const size_t channels = static_cast<size_t>(heard.pcm.channels);
    platform::PcmBuffer intro = heard.pcm;
    intro.samples.assign(heard.pcm.samples.begin() + static_cast<std::ptrdiff_t>(onset * channels),
                         heard.pcm.samples.begin() + static_cast<std::ptrdiff_t>(end * channels));
    EXPECT_NEAR(analysis::integratedLoudness(intro), kTargetLoudness, kLoudnessTolerance);
    EXPECT_LT(analysis::truePeak(intro), kPeakCeiling);

    // The last tenth of a second of sound is far below the body of the intro: it faded rather
    // than stopped.
    const size_t tenth = static_cast<size_t>(rate / 10);
    const float body = analysis::rms(analysis::slice(samples, end - 30 * tenth, end - 10 * tenth));
    const float last = analysis::rms(analysis::slice(samples, end - tenth, end));
    EXPECT_LT(analysis::decibels(last) - analysis::decibels(body), -45.0f);
}

}  // namespace
