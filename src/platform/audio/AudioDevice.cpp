#include "platform/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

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

    // The voices playing streamed clips, and the thread that keeps their queues full. The lock
    // guards the list and every streaming voice's queue.
    std::mutex streamLock;
    std::vector<Voice*> streaming;
    std::thread feeder;
    std::condition_variable wake;
    bool stopFeeder = false;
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

// Often enough that a queue of kStreamBuffers never drains between two turns, even on a busy
// machine; a turn with nothing to do is a few OpenAL queries.
constexpr auto kFeedInterval = std::chrono::milliseconds(20);

void feed() {
    Device& d = self();
    std::unique_lock lock(d.streamLock);
    while (!d.stopFeeder) {
        for (Voice* voice : d.streaming) voice->refill();
        // With nothing streaming (the music stopped), it sleeps until a stream starts.
        if (d.streaming.empty()) {
            d.wake.wait(lock);
        } else {
            d.wake.wait_for(lock, kFeedInterval);
        }
    }
}

// Lock held.
void startFeeder() {
    Device& d = self();
    d.wake.notify_all();
    if (d.feeder.joinable()) return;
    d.stopFeeder = false;
    d.feeder = std::thread(feed);
}

// Before the context goes: the thread must not touch a source of a closed device.
void stopFeeder() {
    Device& d = self();
    {
        std::lock_guard lock(d.streamLock);
        if (!d.feeder.joinable()) return;
        d.stopFeeder = true;
    }
    d.wake.notify_all();
    d.feeder.join();
}

// The folder for the sample files: the user's cache folder, which is on disk, so the samples
// sit in the page cache (given up under memory pressure) rather than in the process. The
// temporary folder may be a RAM disk, so it is only the fallback.
std::filesystem::path sampleFolder() {
    std::error_code error;
    std::filesystem::path cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        cache = std::filesystem::path(home) / ".cache";
    }
    if (!cache.empty()) {
        cache /= "aerolith";
        std::filesystem::create_directories(cache, error);
        if (!error && std::filesystem::is_directory(cache, error)) return cache;
    }
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : folder;
}

int unnamedFile(std::string& error) {
    const std::filesystem::path folder = sampleFolder();
#ifdef O_TMPFILE
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
#endif
    // Named for a moment, then unlinked: it still goes with the process, however it ends.
    std::string pattern = (folder / "aerolith-samples-XXXXXX").string();
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named < 0) {
        error = "no sample file in " + folder.string() + ": " + std::strerror(errno);
        return -1;
    }
    ::unlink(pattern.c_str());
    return named;
}

}  // namespace

std::shared_ptr<SampleFile> SampleFile::write(const std::vector<int16_t, SampleAllocator<int16_t>>& stereo, std::string& error) {
    const int fd = unnamedFile(error);
    if (fd < 0) return nullptr;
    const char* bytes = reinterpret_cast<const char*>(stereo.data());
    size_t left = stereo.size() * sizeof(int16_t);
    while (left > 0) {
        const ssize_t written = ::write(fd, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = std::string("the sample file could not be written: ") + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
        bytes += written;
        left -= static_cast<size_t>(written);
    }
    return std::shared_ptr<SampleFile>(new SampleFile(fd, stereo.size() / 2));
}

SampleFile::~SampleFile() { ::close(fd_); }

bool SampleFile::read(size_t first, size_t count, int16_t* out) const {
    if (first > frames_ || count > frames_ - first) return false;
    constexpr size_t kFrameBytes = 2 * sizeof(int16_t);
    char* into = reinterpret_cast<char*>(out);
    size_t left = count * kFrameBytes;
    off_t at = static_cast<off_t>(first * kFrameBytes);
    while (left > 0) {
        const ssize_t got = ::pread(fd_, into, left, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        into += got;
        at += got;
        left -= static_cast<size_t>(got);
    }
    return true;
}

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
    // Our sounds carry their room in their samples and use no effect sends: asking for none
    // spares the mixer the send buffers of all its voices (most of a megabyte).
    const ALCint withLimiter[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    const ALCint withoutLimiter[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    const bool limiter = alcIsExtensionPresent(d.device, "ALC_SOFT_output_limiter");
    d.context = alcCreateContext(d.device, limiter ? withLimiter : withoutLimiter);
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
    stopFeeder();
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

// A streamed clip's queue: the buffers in the order they were queued, each with the frame of the
// clip it starts at, so the position heard can be told from OpenAL's offset into the queue.
struct Voice::Stream {
    std::shared_ptr<const SampleFile> file;
    int rate = 44100;
    bool loop = false;
    size_t next = 0;     // the clip's frame the next buffer starts at
    bool ended = false;  // the clip's last frame is queued (a clip that does not loop)
    std::array<ALuint, kStreamBuffers> buffers{};
    std::array<size_t, kStreamBuffers> starts{};
    std::array<size_t, kStreamBuffers> counts{};
    int head = 0;    // the oldest buffer in the queue
    int queued = 0;  // buffers in the queue, processed ones included until they are taken off
    std::vector<int16_t> scratch;
};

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

// Off the streaming list and the source emptied, the buffers kept for the next streamed clip.
// Lock held.
void Voice::endStream() {
    if (!streaming_) return;
    streaming_ = false;
    auto& list = self().streaming;
    list.erase(std::find(list.begin(), list.end(), this));
    if (source_ && current(generation_)) {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
    }
    stream_->queued = 0;
    stream_->file.reset();
}

void Voice::dropSource() {
    {
        std::lock_guard lock(self().streamLock);
        endStream();
        if (stream_) {
            if (stream_->buffers[0] && current(generation_)) alDeleteBuffers(kStreamBuffers, stream_->buffers.data());
            stream_->buffers.fill(0);
        }
    }
    if (source_ && current(generation_)) {
        ALuint source = source_;
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    source_ = 0;
    heldByListener_ = false;
}

bool Voice::start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain, float pitch, double offset) {
    {
        // The streaming thread reads these flags while the voice streams.
        std::unique_lock lock(self().streamLock, std::defer_lock);
        if (streaming_) lock.lock();
        endStream();
        userPaused_ = false;
        heldByListener_ = false;
    }
    if (!clip || !ensureSource()) return false;
    uint32_t buffer = 0;
    std::shared_ptr<const SampleFile> file;
    int rate = 0;
    if (!clip->streamedSamples(file, rate)) {
        buffer = clip->buffer();
        if (!buffer) return false;
    }
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alSourcef(source_, AL_GAIN, gain);
    alSourcef(source_, AL_PITCH, pitch);
    clip_ = clip;
    if (file) return startStream(clip, std::move(file), rate, loop, offset);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    if (offset > 0.0) alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(offset));
    if (listenerPaused()) {
        heldByListener_ = true;
    } else {
        alSourcePlay(source_);
    }
    return true;
}

bool Voice::startStream(const std::shared_ptr<AudioClip>& clip, std::shared_ptr<const SampleFile> file, int rate, bool loop,
                        double offset) {
    Device& d = self();
    std::lock_guard lock(d.streamLock);
    if (!stream_) stream_ = std::make_unique<Stream>();
    Stream& s = *stream_;
    if (!s.buffers[0]) {
        alGetError();
        alGenBuffers(kStreamBuffers, s.buffers.data());
        if (alGetError() != AL_NO_ERROR) {
            s.buffers.fill(0);
            clip_.reset();
            Log::error("audio: the device has no buffers left to stream \"" + clip->resourcePath() + "\"");
            return false;
        }
    }
    s.scratch.resize(2 * kStreamBufferFrames);
    s.file = std::move(file);
    s.rate = rate;
    s.loop = loop;
    alSourcei(source_, AL_LOOPING, AL_FALSE);  // the queue loops, by wrapping round the clip
    streaming_ = true;
    d.streaming.push_back(this);
    const size_t frames = s.file->frames();
    size_t first = offset > 0.0 ? static_cast<size_t>(std::llround(offset * rate)) : 0;
    if (first >= frames) first = loop ? first % frames : frames;
    requeue(first);
    if (listenerPaused()) {
        heldByListener_ = true;
    } else {
        alSourcePlay(source_);
    }
    startFeeder();
    return true;
}

void Voice::requeue(size_t frame) {
    Stream& s = *stream_;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    s.head = 0;
    s.queued = 0;
    s.next = frame;
    s.ended = frame >= s.file->frames() && !s.loop;
    for (ALuint buffer : s.buffers) {
        if (!queueNext(buffer)) break;
    }
}

// Fills `buffer` from where the clip has got to, wrapping round to its start when it loops, and
// queues it. False once the clip has nothing more to give.
bool Voice::queueNext(uint32_t buffer) {
    Stream& s = *stream_;
    const size_t frames = s.file->frames();
    if (s.ended || frames == 0) return false;
    const size_t start = s.next;
    size_t filled = 0;
    while (filled < kStreamBufferFrames) {
        if (s.next >= frames) {
            if (!s.loop) break;
            s.next = 0;
        }
        const size_t count = std::min(kStreamBufferFrames - filled, frames - s.next);
        if (!s.file->read(s.next, count, s.scratch.data() + 2 * filled)) {
            // The file is ours and on disk; if it cannot be read the rest plays as silence.
            std::fill_n(s.scratch.data() + 2 * filled, 2 * count, int16_t{0});
        }
        filled += count;
        s.next += count;
    }
    if (s.next >= frames && !s.loop) s.ended = true;
    if (filled == 0) return false;
    alBufferData(buffer, AL_FORMAT_STEREO16, s.scratch.data(), static_cast<ALsizei>(2 * filled * sizeof(int16_t)), s.rate);
    ALuint b = buffer;
    alSourceQueueBuffers(source_, 1, &b);
    const int slot = (s.head + s.queued) % kStreamBuffers;
    s.starts[slot] = start;
    s.counts[slot] = filled;
    ++s.queued;
    return true;
}

void Voice::refill() {
    if (!streaming_ || !source_ || !current(generation_)) return;
    Stream& s = *stream_;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && s.queued > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        s.head = (s.head + 1) % kStreamBuffers;
        --s.queued;
        queueNext(buffer);
    }
    // Ran dry (the machine stalled this thread for most of a second): carry on from where the
    // queue got to rather than fall silent for good.
    if (userPaused_ || heldByListener_ || s.queued == 0) return;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        ALint left = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &left);
        ALint inQueue = 0;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &inQueue);
        if (left < inQueue) alSourcePlay(source_);
    }
}

void Voice::stop() {
    if (streaming_) {
        std::lock_guard lock(self().streamLock);
        endStream();
    }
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
    std::unique_lock lock(self().streamLock, std::defer_lock);
    if (streaming_) lock.lock();
    userPaused_ = true;
    if (heldByListener_) {
        heldByListener_ = false;
    } else if (current(generation_)) {
        alSourcePause(source_);
    }
}

void Voice::resume() {
    if (!userPaused_) return;
    std::unique_lock lock(self().streamLock, std::defer_lock);
    if (streaming_) lock.lock();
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
    std::unique_lock lock(self().streamLock, std::defer_lock);
    if (streaming_) lock.lock();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
    // A queue that ran dry mid-clip is started again at the streaming thread's next turn.
    return streaming_ && state == AL_STOPPED && !userPaused_ && !stream_->ended;
}

void Voice::setGain(float gain) {
    if (source_ && current(generation_)) alSourcef(source_, AL_GAIN, gain);
}

void Voice::setPitch(float pitch) {
    if (source_ && current(generation_)) alSourcef(source_, AL_PITCH, pitch);
}

void Voice::setLoop(bool loop) {
    if (!source_ || !current(generation_)) return;
    if (!streaming_) {
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        return;
    }
    std::lock_guard lock(self().streamLock);
    Stream& s = *stream_;
    s.loop = loop;
    // Looped again after its last frame was queued: the queue goes on from the start.
    if (loop && s.ended) {
        s.ended = false;
        s.next = 0;
    }
}

double Voice::offset() const {
    if (!source_ || !current(generation_)) return 0.0;
    if (!streaming_) {
        ALfloat seconds = 0.0f;
        alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    std::lock_guard lock(self().streamLock);
    const Stream& s = *stream_;
    ALint inQueue = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &inQueue);
    size_t left = static_cast<size_t>(std::max(inQueue, 0));
    for (int i = 0; i < s.queued; ++i) {
        const int slot = (s.head + i) % kStreamBuffers;
        if (left < s.counts[slot]) return static_cast<double>((s.starts[slot] + left) % s.file->frames()) / s.rate;
        left -= s.counts[slot];
    }
    return static_cast<double>(std::min(s.next, s.file->frames())) / s.rate;
}

void Voice::setOffset(double seconds) {
    if (!source_ || !current(generation_)) return;
    if (!streaming_) {
        alSourcef(source_, AL_SEC_OFFSET, static_cast<float>(seconds));
        return;
    }
    std::lock_guard lock(self().streamLock);
    Stream& s = *stream_;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    const size_t frames = s.file->frames();
    size_t frame = seconds > 0.0 ? static_cast<size_t>(std::llround(seconds * s.rate)) : 0;
    if (frame >= frames) frame = s.loop ? frame % frames : frames;
    requeue(frame);
    // A paused stream stays stopped with its new queue, which is where a resume plays from.
    if (state == AL_PLAYING) alSourcePlay(source_);
}

void Voice::holdForListener() {
    if (!source_ || !current(generation_) || heldByListener_) return;
    std::unique_lock lock(self().streamLock, std::defer_lock);
    if (streaming_) lock.lock();
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // A stream that ran dry a moment ago counts as playing.
    const bool dry = streaming_ && state == AL_STOPPED && !userPaused_ && !stream_->ended;
    if (state != AL_PLAYING && !dry) return;
    alSourcePause(source_);
    heldByListener_ = true;
}

void Voice::releaseFromListener() {
    if (!heldByListener_) return;
    std::unique_lock lock(self().streamLock, std::defer_lock);
    if (streaming_) lock.lock();
    heldByListener_ = false;
    if (source_ && current(generation_)) alSourcePlay(source_);
}

}  // namespace platform::audio
