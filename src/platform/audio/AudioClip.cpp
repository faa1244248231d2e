#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioWav.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/diagnostics/Log.h"

namespace platform {
namespace {

using DataPtr = std::shared_ptr<const audio::ClipData>;

// Sample rate of the silence that stands in for a recipe on the silent output.
constexpr int kSilentRate = 1000;

std::shared_ptr<audio::ClipData> toClipData(const PcmBuffer& pcm) {
    auto data = std::make_shared<audio::ClipData>();
    data->sourceChannels = pcm.channels;
    data->sampleRate = pcm.sampleRate;
    const size_t frames = pcm.frames();
    const size_t stride = static_cast<size_t>(pcm.channels);
    data->stereo.resize(frames * 2);
    auto quantise = [](float x) { return static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f)); };
    for (size_t i = 0; i < frames; ++i) {
        const float left = pcm.samples[i * stride];
        const float right = stride >= 2 ? pcm.samples[i * stride + 1] : left;
        data->stereo[2 * i] = quantise(left);
        data->stereo[2 * i + 1] = quantise(right);
    }
    return data;
}

// A long clip goes to a file of its samples, from this thread, so its minute of samples never
// reaches the main thread's heap. Kept in memory when no file can be made: it still plays.
DataPtr streamedWhenLong(std::shared_ptr<audio::ClipData> data) {
    if (!data->error.empty() || data->sampleRate <= 0 ||
        static_cast<double>(data->frames()) < audio::kStreamedSeconds * data->sampleRate)
        return data;
    std::string error;
    auto file = audio::SampleFile::write(data->stereo, error);
    if (!file) {
        Log::warning("audio: a long clip stays in memory: " + error);
        return data;
    }
    data->streamed = std::move(file);
    decltype(data->stereo)().swap(data->stereo);
    return data;
}

DataPtr failed(std::string error) {
    auto data = std::make_shared<audio::ClipData>();
    data->error = std::move(error);
    return data;
}

// Its own thread rather than the content loader's: a minute of music takes a while to render and
// must not hold up the files a scene load is waiting for. The job holds only its own copies, so
// the clip may go away while it runs.
std::shared_future<DataPtr> runInBackground(std::function<DataPtr()> job) {
    auto task = std::make_shared<std::packaged_task<DataPtr()>>(std::move(job));
    std::shared_future<DataPtr> result = task->get_future().share();
    std::thread([task] {
        (*task)();
#ifdef __GLIBC__
        // Making a minute of music goes through tens of megabytes of float samples in this
        // thread's own heap; given back, or they stay resident for the rest of the run.
        malloc_trim(0);
#endif
    }).detach();
    return result;
}

// The device copies a buffer's samples; the clip keeps only what it reports of them.
DataPtr withoutSamples(const audio::ClipData& data) {
    auto kept = std::make_shared<audio::ClipData>();
    kept->sourceChannels = data.sourceChannels;
    kept->sampleRate = data.sampleRate;
    kept->framesGiven = data.frames();
    return kept;
}

// A recipe knows its length and layout; a file has to be read for them.
bool fromRecipe(const std::string& file, const ClipRecipe& recipe) { return file.empty() && !recipe.empty(); }

}  // namespace

AudioClip::AudioClip() = default;

AudioClip::~AudioClip() { audio::deleteBuffer(buffer_, bufferGeneration_); }

void AudioClip::reflect(ClassBuilder<AudioClip>& b) { b.field("file", &AudioClip::file_).field("recipe", &AudioClip::recipe_); }

std::shared_ptr<AudioClip> AudioClip::create(const PcmBuffer& pcm) {
    auto clip = std::make_shared<AudioClip>();
    if (pcm.channels < 1 || pcm.sampleRate <= 0) {
        clip->data_ = failed("a clip made in code needs at least one channel and a sample rate");
    } else {
        clip->data_ = toClipData(pcm);
    }
    return clip;
}

void AudioClip::loadAudioData() { startLoad(); }

void AudioClip::startLoad() const {
    if (data_ || pending_.valid()) return;
    const std::string label = resourcePath().empty() ? std::string("a clip") : "\"" + resourcePath() + "\"";
    if (!file_.empty()) {
        if (!recipe_.empty()) Log::warning("audio: " + label + " has both a file and a recipe; the file is played");
        const std::filesystem::path path = contentRoot() / file_;
        pending_ = runInBackground([path, label]() -> DataPtr {
            PcmBuffer pcm;
            std::string error;
            if (!readWav(path, pcm, error)) return failed(label + ": " + error);
            auto data = toClipData(pcm);
            pcm = {};
            return streamedWhenLong(std::move(data));
        });
    } else if (!recipe_.empty() && audio::silent()) {
        // Nothing will be heard: silence of the clip's length keeps every source's timing (a
        // one-shot ends when it would have) without rendering a minute of music.
        auto data = std::make_shared<audio::ClipData>();
        data->sourceChannels = recipe_.channels;
        data->sampleRate = kSilentRate;
        data->stereo.assign(2 * static_cast<size_t>(std::max(1.0, std::round(recipe_.length() * kSilentRate))), 0);
        data_ = std::move(data);
    } else if (!recipe_.empty()) {
        pending_ = runInBackground([recipe = recipe_]() -> DataPtr {
            auto data = toClipData(synthesize(recipe));
            return streamedWhenLong(std::move(data));
        });
    } else {
        data_ = failed(label + " has neither a file nor a recipe");
    }
}

void AudioClip::takeResult() const {
    if (!data_ && pending_.valid() && pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        data_ = pending_.get();
        pending_ = {};
    }
    if (data_ && !data_->error.empty() && !failureLogged_) {
        Log::error("audio: " + data_->error);
        failureLogged_ = true;
    }
}

const audio::ClipData* AudioClip::loaded() const {
    startLoad();
    if (pending_.valid()) pending_.wait();
    takeResult();
    return data_.get();
}

AudioClip::LoadState AudioClip::loadState() const {
    takeResult();
    if (data_) return data_->error.empty() ? LoadState::Loaded : LoadState::Failed;
    return pending_.valid() ? LoadState::Loading : LoadState::Unloaded;
}

bool AudioClip::waitUntilLoaded() {
    const audio::ClipData* data = loaded();
    return data && data->error.empty();
}

float AudioClip::length() const {
    if (fromRecipe(file_, recipe_)) return static_cast<float>(recipe_.length());
    const audio::ClipData* data = loaded();
    return data && data->sampleRate > 0 ? static_cast<float>(data->frames()) / data->sampleRate : 0.0f;
}

int AudioClip::channels() const {
    if (fromRecipe(file_, recipe_)) return recipe_.channels;
    const audio::ClipData* data = loaded();
    return data ? data->sourceChannels : 0;
}

int AudioClip::frequency() const {
    if (fromRecipe(file_, recipe_)) return recipe_.sampleRate;
    const audio::ClipData* data = loaded();
    return data ? data->sampleRate : 0;
}

bool AudioClip::streamedSamples(std::shared_ptr<const audio::SampleFile>& file, int& rate) {
    if (!audio::available()) return false;
    startLoad();
    takeResult();
    if (!data_ || !data_->streamed) return false;
    file = data_->streamed;
    rate = data_->sampleRate;
    return true;
}

uint32_t AudioClip::buffer() {
    if (!audio::available()) return 0;
    if (buffer_ && bufferGeneration_ == audio::generation()) return buffer_;
    if (data_ && data_->streamed) return 0;
    // A new device, and the samples went with the old one's buffer: made again, at once, since
    // a source is waiting to play them (a device opens once a run; tests reopen it).
    if (data_ && data_->samplesGiven()) {
        data_.reset();
        loaded();
    }
    startLoad();
    takeResult();
    if (!data_ || !data_->error.empty()) return 0;
    buffer_ = audio::uploadBuffer(*data_);
    bufferGeneration_ = audio::generation();
    // A clip from a file or a recipe can be made again; one made in code cannot.
    if (buffer_ && (!file_.empty() || !recipe_.empty())) data_ = withoutSamples(*data_);
    return buffer_;
}

}  // namespace platform
