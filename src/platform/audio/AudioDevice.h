#pragma once
// Inside the audio layer: the OpenAL device, buffers and voices. Only AudioDevice.cpp includes
// OpenAL; the rest of the audio layer works through this header. Main thread only.
//
// A voice is one OpenAL source, made when first needed and reused for the life of its owner.
// Sources are head-relative at the listener and play their buffers on the left and right
// outputs unchanged (our sounds are 2D: no panning, no distance).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
struct AudioOptions;
class AudioClip;
}  // namespace platform

namespace platform::audio {

// The samples a clip uploads: 16-bit stereo, mono already duplicated into both channels so a 2D
// sound is as loud in each ear as it was made.
struct ClipData {
    int sourceChannels = 1;
    int sampleRate = 44100;
    std::vector<int16_t> stereo;
    std::string error;  // set when the clip could not be made; the clip then plays nothing
    // Set once the samples live in the device's buffer and were let go here; the length stays.
    size_t framesGiven = 0;

    size_t frames() const { return stereo.empty() ? framesGiven : stereo.size() / 2; }
    bool samplesGiven() const { return stereo.empty() && framesGiven > 0; }
};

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

private:
    bool ensureSource();

    uint32_t source_ = 0;
    uint32_t generation_ = 0;
    std::shared_ptr<AudioClip> clip_;
    bool userPaused_ = false;
    bool heldByListener_ = false;
};

}  // namespace platform::audio
