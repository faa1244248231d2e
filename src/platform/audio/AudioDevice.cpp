#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/audio/Audio.h"
#include "platform/diagnostics/Log.h"

namespace platform::audio {
namespace {

struct OutputChoice {
    Output output = Output::Default;
    std::filesystem::path waveFile;
    friend bool operator==(const OutputChoice&, const OutputChoice&) = default;
};

std::string describe(const OutputChoice& choice) {
    switch (choice.output) {
        case Output::Default: return "the default output";
        case Output::Silent: return "the silent output";
        case Output::WaveFile: return "the wave file " + choice.waveFile.string();
    }
    return "?";
}

struct Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCGETINTEGER64VSOFT getInteger64 = nullptr;
    uint32_t generation = 0;
    float listenerGain = 1.0f;
    bool listenerPaused = false;
    std::vector<Voice*> voices;
    std::optional<OutputChoice> fixed;  // what OpenAL was configured with, at its first call
};

// Never destroyed: voices on objects that outlive main's statics may still unregister.
Device& self() {
    static Device& device = *new Device;
    return device;
}

// OpenAL Soft takes its driver list and its configuration file from the environment, once.
void configure(const OutputChoice& choice) {
    // Our own log line says when there is no device; OpenAL's would repeat it. ALSOFT_LOGLEVEL=3
    // in the environment brings its diagnostics back.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (choice.output == Output::Silent) {
        setenv("ALSOFT_DRIVERS", "null", 1);
        return;
    }
    if (choice.output != Output::WaveFile) return;
    std::error_code error;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path(error) / ("aerolith-alsoft-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir, error);
    const std::filesystem::path conf = dir / "alsoft.conf";
    {
        std::ofstream out(conf, std::ios::trunc);
        out << "[general]\ndrivers=wave\n[wave]\nfile=" << choice.waveFile.string() << "\n";
    }
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    // An ALSOFT_DRIVERS in the environment would win over the file's driver list.
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

void removeConfiguration() {
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::temp_directory_path(error) / ("aerolith-alsoft-" + std::to_string(getpid())),
                                error);
}

bool current(uint32_t generation) { return self().context && generation == self().generation; }

}  // namespace

bool open(const AudioOptions& options) {
    Device& d = self();
    close();

    OutputChoice wanted;
    if (!options.waveFile.empty()) {
        wanted.output = Output::WaveFile;
        std::error_code error;
        wanted.waveFile = std::filesystem::absolute(options.waveFile, error);
    } else if (options.silent) {
        wanted.output = Output::Silent;
    }
    if (!d.fixed) {
        configure(wanted);
        d.fixed = wanted;
        // A wave file is only complete once its device closes; the game may simply exit.
        std::atexit([] { close(); });
    } else if (!(*d.fixed == wanted)) {
        Log::warning("audio: OpenAL reads its configuration once per run, so the output stays " + describe(*d.fixed) +
                     " instead of " + describe(wanted));
    }

    d.device = alcOpenDevice(nullptr);
    if (d.fixed->output == Output::WaveFile) removeConfiguration();  // read by now
    if (!d.device) {
        Log::warning("audio: no output device could be opened; the game runs without sound");
        return false;
    }
    // The mix leaves headroom at the player's default levels, but turned up a loud moment can
    // still pass full scale: a limiter then holds it down rather than letting the output clip.
    const ALCint withLimiter[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    const bool limiter = alcIsExtensionPresent(d.device, "ALC_SOFT_output_limiter");
    d.context = alcCreateContext(d.device, limiter ? withLimiter : nullptr);
    if (!d.context || !alcMakeContextCurrent(d.context)) {
        Log::warning("audio: the output device opened but would not play; the game runs without sound");
        if (d.context) alcDestroyContext(d.context);
        alcCloseDevice(d.device);
        d.context = nullptr;
        d.device = nullptr;
        return false;
    }
    if (alcIsExtensionPresent(d.device, "ALC_SOFT_device_clock")) {
        d.getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(d.device, "alcGetInteger64vSOFT"));
    }
    ++d.generation;
    alListenerf(AL_GAIN, d.listenerGain);
    return true;
}

void close() {
    Device& d = self();
    if (!d.device) return;
    for (Voice* voice : d.voices) voice->dropSource();
    // Buffers still held by clips go with the device; the clips see the new generation and
    // upload again on the next device.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
    alcCloseDevice(d.device);
    d.context = nullptr;
    d.device = nullptr;
    d.getInteger64 = nullptr;
}

bool available() { return self().context != nullptr; }
bool silent() { return available() && self().fixed && self().fixed->output == Output::Silent; }
uint32_t generation() { return self().generation; }

double deviceTime() {
    Device& d = self();
    if (!d.device || !d.getInteger64) return 0.0;
    ALCint64SOFT nanoseconds = 0;
    d.getInteger64(d.device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
    return static_cast<double>(nanoseconds) * 1e-9;
}

int outputRate() {
    Device& d = self();
    if (!d.device) return 0;
    ALCint rate = 0;
    alcGetIntegerv(d.device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

void setListenerGain(float gain) {
    self().listenerGain = gain;
    if (available()) alListenerf(AL_GAIN, gain);
}

void setListenerPaused(bool paused) {
    Device& d = self();
    if (d.listenerPaused == paused) return;
    d.listenerPaused = paused;
    for (Voice* voice : d.voices) {
        if (paused) {
            voice->holdForListener();
        } else {
            voice->releaseFromListener();
        }
    }
}

bool listenerPaused() { return self().listenerPaused; }

uint32_t uploadBuffer(const ClipData& data) {
    if (!available() || data.stereo.empty()) return 0;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_STEREO16, data.stereo.data(), static_cast<ALsizei>(data.stereo.size() * sizeof(int16_t)),
                 data.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        Log::error("audio: the device refused a clip's samples");
        return 0;
    }
    return buffer;
}

void deleteBuffer(uint32_t buffer, uint32_t bufferGeneration) {
    if (buffer && current(bufferGeneration)) {
        ALuint b = buffer;
        alDeleteBuffers(1, &b);
    }
}

Voice::Voice() { self().voices.push_back(this); }

Voice::~Voice() {
    dropSource();
    auto& voices = self().voices;
    voices.erase(std::find(voices.begin(), voices.end(), this));
}

bool Voice::ensureSource() {
    if (!available()) return false;
    if (source_ && generation_ == self().generation) return true;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || !source) {
        static bool told = false;
        if (!told) Log::error("audio: the device has no more sources; some sounds will not play");
        told = true;
        return false;
    }
    source_ = source;
    generation_ = self().generation;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    alSourcef(source, AL_MAX_GAIN, 10.0f);  // the mixer may boost a group by up to 20 dB
    return true;
}

void Voice::dropSource() {
    if (source_ && current(generation_)) {
        ALuint source = source_;
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    source_ = 0;
    heldByListener_ = false;
}

bool Voice::start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain, float pitch, double offset) {
    userPaused_ = false;
    heldByListener_ = false;
    if (!clip || !ensureSource()) return false;
    const uint32_t buffer = clip->buffer();
    if (!buffer) return false;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    clip_ = clip;
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source_, AL_GAIN, gain);
    alSourcef(source_, AL_PITCH, pitch);
    if (offset > 0.0) alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(offset));
    if (listenerPaused()) {
        heldByListener_ = true;
    } else {
        alSourcePlay(source_);
    }
    return true;
}

void Voice::stop() {
    userPaused_ = false;
    heldByListener_ = false;
    if (source_ && current(generation_)) {
        alSourceStop(source_);
        // Detached, so the clip's buffer can be freed once nothing holds the clip.
        alSourcei(source_, AL_BUFFER, 0);
    }
    clip_.reset();
}

void Voice::pause() {
    if (!playing()) return;
    userPaused_ = true;
    if (heldByListener_) {
        heldByListener_ = false;
    } else if (current(generation_)) {
        alSourcePause(source_);
    }
}

void Voice::resume() {
    if (!userPaused_) return;
    userPaused_ = false;
    if (!source_ || !current(generation_)) return;
    if (listenerPaused()) {
        heldByListener_ = true;
    } else {
        alSourcePlay(source_);
    }
}

bool Voice::playing() const {
    if (!source_ || !current(generation_)) return false;
    if (heldByListener_) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void Voice::setGain(float gain) {
    if (source_ && current(generation_)) alSourcef(source_, AL_GAIN, gain);
}

void Voice::setPitch(float pitch) {
    if (source_ && current(generation_)) alSourcef(source_, AL_PITCH, pitch);
}

void Voice::setLoop(bool loop) {
    if (source_ && current(generation_)) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

double Voice::offset() const {
    if (!source_ || !current(generation_)) return 0.0;
    ALfloat seconds = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void Voice::setOffset(double seconds) {
    if (source_ && current(generation_)) alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(seconds));
}

void Voice::holdForListener() {
    if (!source_ || !current(generation_) || heldByListener_) return;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return;
    alSourcePause(source_);
    heldByListener_ = true;
}

void Voice::releaseFromListener() {
    if (!heldByListener_) return;
    heldByListener_ = false;
    if (source_ && current(generation_)) alSourcePlay(source_);
}

}  // namespace platform::audio
