#pragma once
// Renders a clip recipe to samples. Pure computation on plain data: safe on any thread, and the
// same recipe always gives the same samples (every random choice comes from the recipe's seed).
#include <cstddef>
#include <vector>

#include "platform/audio/AudioRecipe.h"
#include "platform/audio/SampleMemory.h"

namespace platform {

struct PcmBuffer {
    int channels = 1;
    int sampleRate = 44100;
    Samples samples;  // interleaved, -1..1

    size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

PcmBuffer synthesize(const ClipRecipe& recipe);

}  // namespace platform
