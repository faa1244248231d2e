#pragma once
// Measuring sound the way a tester listens: levels, the dominant frequency, the rate of a
// pulsing sound, and whether a loop's end runs into its start without a click. Used by the
// synth tool and the audio tests on clips and on what the wave output recorded.
#include <cstddef>
#include <vector>

#include "platform/audio/AudioSynth.h"

namespace platform::analysis {

// One channel of an interleaved buffer, or the mean of all channels when channel is -1.
std::vector<float> channel(const PcmBuffer& pcm, int channel = -1);
// Frames [from, to) of one channel.
std::vector<float> slice(const std::vector<float>& samples, size_t from, size_t to);

float peak(const std::vector<float>& samples);
float rms(const std::vector<float>& samples);
float decibels(float level);

// The strongest frequency between lo and hi hertz (Hann-windowed spectrum, refined between bins).
float dominantFrequency(const std::vector<float>& samples, int sampleRate, float lo, float hi);
// The repetition rate of a pulsing sound between lo and hi hertz: the autocorrelation peak of
// its loudness envelope.
float pulseRate(const std::vector<float>& samples, int sampleRate, float lo, float hi);
// Mean frequency from rising zero crossings: exact enough for a clean tone.
float zeroCrossingFrequency(const std::vector<float>& samples, int sampleRate);

// Runs of samples whose loudness (over 10 ms windows) is above `threshold`: where sound is.
struct Run {
    size_t begin = 0, end = 0;  // frames
};
std::vector<Run> loudRuns(const std::vector<float>& samples, int sampleRate, float threshold);

// A loop clicks when the step from its last sample to its first is larger than the steps the
// sound itself makes.
struct SeamReport {
    float seamStep = 0.0f;      // |first - last| sample step across the loop point
    float typicalStep = 0.0f;   // 99.9th percentile of the steps inside the clip
};
SeamReport seam(const std::vector<float>& samples);

// Loudness as a broadcast meter reads it (ITU-R BS.1770-4, EBU R128): the signal is K-weighted
// (a high shelf for the head, a high pass below 40 Hz), measured in 400 ms blocks every 100 ms,
// and the blocks below -70 LUFS and then those 10 LU under the mean are left out, so pauses do
// not pull the figure down. Channels are summed with weight 1 (left, right; a mono buffer as one
// channel). -HUGE_VAL when no block passes the gates (silence, or less than 400 ms of sound).
double integratedLoudness(const PcmBuffer& pcm);
// The highest level between the samples, found by 4x oversampling, in dB of full scale (dBTP):
// what a converter or a lossy encoder will actually have to reproduce. -HUGE_VAL for silence.
double truePeak(const PcmBuffer& pcm);
// The highest sample alone, in dBFS; it misses peaks that fall between samples.
double samplePeak(const PcmBuffer& pcm);

}  // namespace platform::analysis
