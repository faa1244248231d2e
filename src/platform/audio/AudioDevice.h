#pragma once
// Inside the audio layer: the OpenAL device, buffers and voices. Only AudioDevice.cpp includes
// OpenAL; the rest of the audio layer works through this header. Main thread only, but for the
// streaming of long clips, which a thread of the audio layer keeps fed (see kStreamBuffers).
//
// A voice is one OpenAL source, made when first needed and reused for the life of its owner.
// Sources are head-relative at the listener and play their buffers on the left and right
// outputs unchanged (our sounds are 2D: no panning, no distance).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/SampleMemory.h"

namespace platform {
struct AudioOptions;
class AudioClip;
}  // namespace platform

namespace platform::audio {

// A long clip's samples kept on disk, in an unnamed file of 16-bit stereo frames, and read a
// fraction of a second at a time while it plays: a minute of music held in memory (ours or the
// device's) is ten megabytes for a tune heard now and then. The file goes when the last reader
// does. Reads may come from any thread.
class SampleFile {
public:
    // Writes the frames out; null (with `error` set) when no file could be made or written.
    static std::shared_ptr<SampleFile> write(const std::vector<int16_t, SampleAllocator<int16_t>>& stereo, std::string& error);
    ~SampleFile();
    SampleFile(const SampleFile&) = delete;
    SampleFile& operator=(const SampleFile&) = delete;

    size_t frames() const { return frames_; }
    // Copies `count` frames from `first` into `out` (2 * count samples); false past the end or on
    // a read error.
    bool read(size_t first, size_t count, int16_t* out) const;

private:
    SampleFile(int fd, size_t frames) : fd_(fd), frames_(frames) {}
    int fd_;
    size_t frames_;
};

// The samples a clip uploads: 16-bit stereo, mono already duplicated into both channels so a 2D
// sound is as loud in each ear as it was made.
struct ClipData {
    int sourceChannels = 1;
    int sampleRate = 44100;
    std::vector<int16_t, SampleAllocator<int16_t>> stereo;
    std::string error;  // set when the clip could not be made; the clip then plays nothing
    // Set once the samples live in the device's buffer and were let go here; the length stays.
    size_t framesGiven = 0;
    // A long clip plays from here instead of a buffer of its own (stereo then stays empty).
    std::shared_ptr<const SampleFile> streamed;

    size_t frames() const {
        if (streamed) return streamed->frames();
        return stereo.empty() ? framesGiven : stereo.size() / 2;
    }
    bool samplesGiven() const { return stereo.empty() && framesGiven > 0; }
};

// Clips at least this long play from a sample file, in a few short buffers queued one after the
// other, rather than from one buffer holding the whole clip.
inline constexpr double kStreamedSeconds = 10.0;

// How the process's output was chosen. OpenAL Soft reads its configuration and driver list once
// per process, at its first call, so the first init decides for the whole run.
enum class Output { Default, Silent, WaveFile };

bool open(const AudioOptions& options);
void close();
bool available();
// The output is the null one: nothing is heard, so recipes need not be rendered.
bool silent();
// Bumped at every open: buffers and sources made on an earlier device are gone.
uint32_t generation();
double deviceTime();
int outputRate();

void setListenerGain(float gain);
void setListenerPaused(bool paused);
bool listenerPaused();

// A buffer on the current device; 0 when there is none or the upload failed.
uint32_t uploadBuffer(const ClipData& data);
void deleteBuffer(uint32_t buffer, uint32_t bufferGeneration);

// A voice playing a streamed clip keeps this many buffers of this many frames queued: about
// three quarters of a second of sound ahead of the output at 44.1 kHz, refilled by a thread of
// the audio layer every few milliseconds, so a long frame on the main thread never starves it.
inline constexpr int kStreamBuffers = 4;
inline constexpr size_t kStreamBufferFrames = 8192;

class Voice {
public:
    Voice();
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    // Starts `clip` from `offset` seconds; false (and silence) without a device or a buffer.
    // While the listener is paused the voice is set up and held, and starts when it resumes.
    bool start(const std::shared_ptr<AudioClip>& clip, bool loop, float gain, float pitch, double offset = 0.0);
    void stop();
    void pause();
    void resume();
    // Playing, or held by the listener's pause.
    bool playing() const;
    bool paused() const { return userPaused_; }
    void setGain(float gain);
    void setPitch(float pitch);
    void setLoop(bool loop);
    double offset() const;
    void setOffset(double seconds);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    // The device side: listener pause and shutdown.
    void holdForListener();
    void releaseFromListener();
    void dropSource();

    // The streaming thread's turn: buffers the output has played are filled again and queued,
    // and a source that ran dry is started again. Called with the streams' lock held.
    void refill();

private:
    struct Stream;
    bool ensureSource();
    bool startStream(const std::shared_ptr<AudioClip>& clip, std::shared_ptr<const SampleFile> file, int rate, bool loop,
                     double offset);
    // Empties the queue and fills it again from `frame` of the clip. Lock held.
    void requeue(size_t frame);
    bool queueNext(uint32_t buffer);
    void endStream();

    uint32_t source_ = 0;
    uint32_t generation_ = 0;
    std::shared_ptr<AudioClip> clip_;
    bool userPaused_ = false;
    bool heldByListener_ = false;
    // Made the first time the voice streams, and kept for its next clips.
    std::unique_ptr<Stream> stream_;
    // A streamed clip is on the source. Only the main thread changes it, under the streams'
    // lock, so the main thread reads it without the lock.
    bool streaming_ = false;
};

}  // namespace platform::audio
