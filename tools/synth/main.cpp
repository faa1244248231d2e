// The clip workbench. Three commands:
//
//   render [--out DIR] [--float] [--solo INSTRUMENT] [CLIP...]
//       Synthesises clips (resource paths such as Audio/Rotor; by default every AudioClip
//       under content/Audio) straight to WAV files, and prints their levels and, for loops,
//       how cleanly the end runs into the start. --solo keeps one instrument of a score, at
//       its level in the mix (not normalised), to balance the parts.
//   play CLIP --out FILE.wav [--seconds S] [--pitch P] [--volume V] [--group NAME --db DB] [--loop]
//       Plays a clip on an AudioSource through the game's audio layer into OpenAL Soft's wave
//       output, in real time, as the game would.
//   analyse FILE.wav [--from S] [--to S] [--loop] [--seam-at S]
//       Peak, RMS, dominant frequency and pulse rate of a WAV file (of a stretch of it);
//       --seam-at compares the sample step at that moment (where a recorded loop came round)
//       with the steps the sound itself makes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioAnalysis.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/AudioWav.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

using namespace platform;

namespace {

// The command line after the command's name, split into plain arguments and options. Option keys
// keep their leading dashes, so lookups must spell them out, as in "--out".
struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    bool has(const std::string& key) const { return options.count(key) > 0; }
    std::string get(const std::string& key, const std::string& fallback = "") const {
        auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
    double number(const std::string& key, double fallback) const { return has(key) ? std::stod(get(key)) : fallback; }
};

// Starts at index `from`, past the program and command names. An option given twice keeps its last
// value.
Args parse(int argc, char** argv, int from) {
    Args args;
    for (int i = from; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            const bool flag = a == "--float" || a == "--loop";
            // Flags store "1" and leave the next argument alone; other options take it whatever it
            // looks like, so "--db -6" reads as -6. An option at the very end has nothing to take
            // and gets "1" as well.
            args.options[a] = flag || i + 1 >= argc ? "1" : argv[++i];
        } else {
            args.positional.push_back(a);
        }
    }
    return args;
}

// Prints one line of levels. The peak is taken over the samples of all channels together.
void describe(const std::string& label, const PcmBuffer& pcm, bool loop) {
    const auto mono = analysis::channel(pcm);
    float peak = 0.0f;
    for (float x : pcm.samples) peak = std::max(peak, std::abs(x));
    std::printf("%-24s %5.2f s  %d ch  peak %6.2f dBFS  rms %6.2f dBFS  %6.1f LUFS  %6.1f dBTP", label.c_str(), pcm.seconds(),
                pcm.channels, analysis::decibels(peak), analysis::decibels(analysis::rms(mono)),
                analysis::integratedLoudness(pcm), analysis::truePeak(pcm));
    if (loop) {
        // Keeps the largest value over the channels, so a click in just one of them still shows.
        float worst = 0.0f, typical = 0.0f;
        for (int c = 0; c < pcm.channels; ++c) {
            const auto report = analysis::seam(analysis::channel(pcm, c));
            worst = std::max(worst, report.seamStep);
            typical = std::max(typical, report.typicalStep);
        }
        std::printf("  seam step %.4f (99.9%% of steps < %.4f)", worst, typical);
    }
    std::printf("\n");
}

// A clip that fails is counted and skipped, so the others are still written; the exit code is 1 if
// there was any failure.
int render(const Args& args) {
    const std::filesystem::path out = args.get("--out", "clips");
    std::filesystem::create_directories(out);
    std::vector<std::string> clips = args.positional;
    if (clips.empty()) {
        for (const std::string& path : Resources::listFolder("Audio")) {
            // The folder listing may name other kinds of resource, so only paths that load as an
            // AudioClip are kept.
            if (Resources::load<AudioClip>(path)) clips.push_back(path);
        }
    }
    int failures = 0;
    for (const std::string& path : clips) {
        auto clip = Resources::load<AudioClip>(path);
        if (!clip) {
            ++failures;
            continue;
        }
        PcmBuffer pcm;
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        // A clip with a recipe is synthesised afresh; one without is read from its sound file and
        // written out again, and --solo has no effect on it.
        if (!clip->recipe().empty()) {
            // A copy, so muting instruments below does not alter the loaded clip.
            ClipRecipe recipe = clip->recipe();
            if (args.has("--solo")) {
                for (Instrument& instrument : recipe.score.instruments) {
                    // The other instruments are silenced but stay in the score. A name that
                    // matches none of them silences the whole score.
                    if (instrument.name != args.get("--solo")) instrument.gain = 0.0f;
                }
                // Layers are not instruments of the score and would still sound beside the chosen
                // one. The zero peak goes with this: it keeps the part at its level in the mix.
                recipe.layers.clear();
                recipe.peak = 0.0f;
            }
            pcm = synthesize(recipe);
        } else if (!readWav(contentRoot() / clip->file(), pcm, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        // Covers the synthesis or the reading, but not the writing of the WAV file.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // Only the last part of the path is used: Audio/Rotor becomes Rotor.wav in the output
        // folder.
        const std::filesystem::path file = out / (std::filesystem::path(path).filename().string() + ".wav");
        if (!writeWav(file, pcm, error, args.has("--float"))) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        describe(path, pcm, clip->recipe().loop);
        std::printf("%-24s made in %.0f ms -> %s\n", "", ms, file.c_str());
    }
    return failures ? 1 : 0;
}

// The output file has to be known before Audio::init, since the options hand it over there. The
// clip is then loaded, the source set up, and the recording runs until the device clock has passed
// the wanted time.
int play(const Args& args) {
    if (args.positional.empty() || !args.has("--out")) {
        std::fprintf(stderr, "play CLIP --out FILE.wav [--seconds S] [--pitch P] [--volume V] [--group NAME --db DB] [--loop]\n");
        return 2;
    }
    auto clip = Resources::load<AudioClip>(args.positional[0]);
    if (!clip) return 1;
    AudioOptions options;
    options.waveFile = args.get("--out");
    if (!Audio::init(options)) return 1;
    // Waiting here keeps loading time out of the recording.
    clip->waitUntilLoaded();

    GameObject* object = GameObject::create("Speaker");
    AudioSource* source = object->addComponent<AudioSource>();
    // The start is left to the explicit play() below, after the lead of silence.
    source->playOnAwake = false;
    source->setClip(clip);
    source->setLoop(args.has("--loop"));
    source->setPitch(static_cast<float>(args.number("--pitch", 1.0)));
    source->setVolume(static_cast<float>(args.number("--volume", 1.0)));
    if (args.has("--group")) {
        auto mixer = Resources::load<AudioMixer>(AudioMixer::kResourcePath);
        if (!mixer) return 1;
        source->setOutputAudioMixerGroup(mixer->findGroup(args.get("--group")));
        for (const AudioMixerGroup& g : mixer->groups()) {
            // The level is set through the group's mixer parameter, so --db works only together
            // with --group, and only for a group that names such a parameter.
            if (g.name == args.get("--group") && !g.volumeParameter.empty())
                mixer->setFloat(g.volumeParameter, static_cast<float>(args.number("--db", 0.0)));
        }
    }
    // By default long enough for one pass at the given pitch plus a short tail: a 3 s clip at
    // pitch 2 gets 1.5 + 0.2 = 1.7 s. The lower limit of 0.05 prevents a division by zero. A
    // looping clip needs --seconds to be heard coming round.
    const double seconds = args.number("--seconds", clip->length() / std::max(0.05, args.number("--pitch", 1.0)) + 0.2);
    const double lead = 0.1;  // a little silence first, so the start of the sound is recorded whole
    while (Audio::deviceTime() < lead) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    source->play();
    // The end is set on the audio device's clock, which the loop below reads again, so uneven
    // sleeps do not change the length asked for.
    const double until = Audio::deviceTime() + seconds;
    while (Audio::deviceTime() < until) {
        // Nothing else drives the engine here. Steps of 0.02 s with sleeps of 20 ms keep its time
        // close to real time.
        Engine::current().frame(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Audio::shutdown();
    std::printf("recorded %.2f s into %s\n", seconds, options.waveFile.c_str());
    return 0;
}

// Measures the stretch from `from` to `to`, except for the loudness and true peak, which cover the
// whole file.
int analyse(const Args& args) {
    if (args.positional.empty()) {
        std::fprintf(stderr, "analyse FILE.wav [--from S] [--to S] [--loop]\n");
        return 2;
    }
    PcmBuffer pcm;
    std::string error;
    if (!readWav(args.positional[0], pcm, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto all = analysis::channel(pcm);
    // The threshold 1e-4 is -80 dBFS. Without --from and --to the stretch goes from the start of
    // the first loud run to the end of the last, pauses between them included; a file with no loud
    // run is measured whole.
    const auto runs = analysis::loudRuns(all, pcm.sampleRate, 1e-4f);
    const size_t from = args.has("--from") ? static_cast<size_t>(args.number("--from", 0) * pcm.sampleRate)
                                           : (runs.empty() ? 0 : runs.front().begin);
    const size_t to = args.has("--to") ? static_cast<size_t>(args.number("--to", 0) * pcm.sampleRate)
                                       : (runs.empty() ? all.size() : runs.back().end);
    const auto part = analysis::slice(all, from, to);
    std::printf("%s: %.2f s of sound (%.2f..%.2f s)\n", args.positional[0].c_str(), part.size() / double(pcm.sampleRate),
                from / double(pcm.sampleRate), to / double(pcm.sampleRate));
    std::printf("  peak %.2f dBFS, rms %.2f dBFS\n", analysis::decibels(analysis::peak(part)),
                analysis::decibels(analysis::rms(part)));
    std::printf("  integrated loudness %.1f LUFS, true peak %.1f dBTP (the whole file)\n", analysis::integratedLoudness(pcm),
                analysis::truePeak(pcm));
    std::printf("  dominant frequency 20..500 Hz: %.1f Hz, 500..8000 Hz: %.1f Hz\n",
                analysis::dominantFrequency(part, pcm.sampleRate, 20, 500),
                analysis::dominantFrequency(part, pcm.sampleRate, 500, 8000));
    std::printf("  pulse rate 5..60 Hz: %.2f Hz\n", analysis::pulseRate(part, pcm.sampleRate, 5, 60));
    if (args.has("--loop")) describe("  as a loop", pcm, true);
    if (args.has("--seam-at")) {
        // Seconds become the nearest sample: 1.5 s at 48000 Hz is sample 72000.
        const size_t at = static_cast<size_t>(std::llround(args.number("--seam-at", 0) * pcm.sampleRate));
        for (int c = 0; c < pcm.channels; ++c) {
            const auto samples = analysis::channel(pcm, c);
            if (at < 2 || at + 2 >= samples.size()) continue;
            float step = 0.0f;
            // Takes the largest of the five steps around that moment, so a seam a sample or two
            // away from the given time is still caught.
            for (size_t i = at - 2; i <= at + 2; ++i) step = std::max(step, std::abs(samples[i] - samples[i - 1]));
            // The yardstick comes from the same channel between `from` and `to`, so that stretch
            // should hold the steady sound and not silence.
            const auto typical = analysis::seam(analysis::slice(samples, from, to)).typicalStep;
            std::printf("  channel %d: step at the seam %.4f, 99.9%% of steps below %.4f\n", c, step, typical);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: aerolith_synth render|play|analyse ...\n");
        return 2;
    }
    const std::string command = argv[1];
    const Args args = parse(argc, argv, 2);
    // analyse works on a WAV file alone, so it runs before the audio types are registered and
    // without an engine.
    if (command == "analyse") return analyse(args);
    // The other commands load clips as resources, so the types are registered before either of
    // them runs.
    registerAudioTypes();
    Engine engine;
    if (command == "render") return render(args);
    if (command == "play") return play(args);
    std::fprintf(stderr, "unknown command %s\n", command.c_str());
    return 2;
}
