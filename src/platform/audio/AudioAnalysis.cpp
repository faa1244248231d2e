/*
 * Measures sound held in memory: level, pitch, pulse rate, loud stretches, the seam of a loop, and
 * loudness and peaks after BS.1770. The first group works on one plain vector of samples, which
 * channel() takes out of an interleaved buffer and slice() cuts down; the second reads the whole
 * buffer and works in double precision. Input too short to measure gives a fixed answer, such as 0
 * Hz or minus infinity decibels, instead of an error.
 */
#include "platform/audio/AudioAnalysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace platform::analysis {
namespace {

// The length must be a power of two; the transform is done in place and not scaled.
void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Puts the values in bit-reversed order, with j counting up from the top bit: for n = 8 it
    // runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

size_t powerOfTwoAtMost(size_t n) {
    size_t p = 1;
    while (p * 2 <= n) p *= 2;
    return p;
}

}  // namespace

// A negative `which` averages the channels into one; otherwise it must be below the channel count.
std::vector<float> channel(const PcmBuffer& pcm, int which) {
    const size_t frames = pcm.frames();
    const size_t stride = static_cast<size_t>(pcm.channels);
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        if (which >= 0) {
            out[i] = pcm.samples[i * stride + static_cast<size_t>(which)];
        } else {
            float sum = 0.0f;
            for (size_t c = 0; c < stride; ++c) sum += pcm.samples[i * stride + c];
            out[i] = sum / static_cast<float>(stride);
        }
    }
    return out;
}

std::vector<float> slice(const std::vector<float>& samples, size_t from, size_t to) {
    // Clamped in this order, a range past the end or back to front comes out empty: of 100
    // samples, 90 to 200 gives ten and 150 to 200 gives none.
    to = std::min(to, samples.size());
    from = std::min(from, to);
    return {samples.begin() + static_cast<std::ptrdiff_t>(from), samples.begin() + static_cast<std::ptrdiff_t>(to)};
}

float peak(const std::vector<float>& samples) {
    float p = 0.0f;
    for (float x : samples) p = std::max(p, std::abs(x));
    return p;
}

float rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float x : samples) sum += double(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

float decibels(float level) { return level > 0.0f ? 20.0f * std::log10(level) : -200.0f; }

float dominantFrequency(const std::vector<float>& samples, int sampleRate, float lo, float hi) {
    // Uses the middle of the sound, up to 262144 samples: 48000 samples give n = 32768 from offset
    // 7616, and at 48 kHz bins 1.46 Hz apart.
    const size_t n = powerOfTwoAtMost(std::min<size_t>(samples.size(), 1u << 18));
    if (n < 64) return 0.0f;
    const size_t offset = (samples.size() - n) / 2;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
        // Fading both ends to zero keeps a tone that does not fit a whole number of periods from
        // smearing over distant bins.
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
        a[i] = samples[offset + i] * window;
    }
    fft(a);
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(n);
    const size_t first = std::max<size_t>(1, static_cast<size_t>(lo / binHz));
    const size_t last = std::min(n / 2 - 2, static_cast<size_t>(hi / binHz) + 1);
    size_t best = first;
    for (size_t k = first; k <= last; ++k) {
        if (std::abs(a[k]) > std::abs(a[best])) best = k;
    }
    // Parabolic interpolation on the log magnitudes around the peak.
    const double l = std::log(std::abs(a[best - 1]) + 1e-12), m = std::log(std::abs(a[best]) + 1e-12),
                 r = std::log(std::abs(a[best + 1]) + 1e-12);
    const double denominator = l - 2.0 * m + r;
    // Moves the peak towards its larger neighbour: l = 1, m = 3, r = 2 gives 0.5 * -1 / -3, a
    // sixth of a bin up. Three equal values give no shift.
    const double shift = denominator != 0.0 ? 0.5 * (l - r) / denominator : 0.0;
    return static_cast<float>((static_cast<double>(best) + shift) * binHz);
}

// Compares the loudness envelope with itself at delays from 1 / hi to 1 / lo seconds and turns the
// chosen delay into pulses per second. Both limits must be above zero; 0 comes back when the sound
// is too short for the longest delay.
float pulseRate(const std::vector<float>& samples, int sampleRate, float lo, float hi) {
    // Loudness envelope at 1 kHz: squared signal smoothed over 4 ms.
    const int step = std::max(1, sampleRate / 1000);
    std::vector<double> envelope;
    double smooth = 0.0;
    const double a = std::exp(-1.0 / (0.004 * sampleRate));
    for (size_t i = 0; i < samples.size(); ++i) {
        smooth = a * smooth + (1.0 - a) * double(samples[i]) * samples[i];
        if (i % static_cast<size_t>(step) == 0) envelope.push_back(smooth);
    }
    double mean = 0.0;
    for (double e : envelope) mean += e;
    mean /= std::max<size_t>(1, envelope.size());
    for (double& e : envelope) e -= mean;
    // The step is a whole number of samples, so the true envelope rate is used: 44100 / 44 is
    // about 1002.3, not 1000.
    const double rate = static_cast<double>(sampleRate) / step;
    const size_t minLag = static_cast<size_t>(rate / hi), maxLag = static_cast<size_t>(rate / lo);
    if (maxLag + 2 >= envelope.size() || minLag < 1) return 0.0f;
    std::vector<double> correlation(maxLag + 2, 0.0);
    for (size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i + lag < envelope.size(); ++i) sum += envelope[i] * envelope[i + lag];
        // Long lags have fewer products to sum; the mean keeps them comparable.
        correlation[lag] = sum / static_cast<double>(envelope.size() - lag);
    }
    // A pattern repeats at every multiple of its period, each about as well: take the shortest
    // lag that is nearly as good as the best.
    double strongest = correlation[minLag];
    for (size_t lag = minLag; lag <= maxLag; ++lag) strongest = std::max(strongest, correlation[lag]);
    size_t best = minLag;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        const bool localPeak = correlation[lag] >= correlation[lag - 1] && correlation[lag] >= correlation[lag + 1];
        // With 1.0 at lag 200 and a peak of 0.9 at lag 100, lag 100 is taken: at 1000 values a
        // second that is 10 pulses, not 5. If no peak qualifies, the shortest lag stands.
        if (localPeak && correlation[lag] >= 0.8 * strongest) {
            best = lag;
            break;
        }
    }
    const double l = correlation[best - 1], m = correlation[best], r = correlation[best + 1];
    const double denominator = l - 2.0 * m + r;
    const double shift = denominator != 0.0 ? 0.5 * (l - r) / denominator : 0.0;
    return static_cast<float>(rate / (static_cast<double>(best) + shift));
}

float zeroCrossingFrequency(const std::vector<float>& samples, int sampleRate) {
    long first = -1, last = -1, crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0f;
    // Crossings enclose one period fewer than their number: upward crossings at samples 100, 200
    // and 300 at 48 kHz give 2 * 48000 / 200 = 480 Hz.
    return static_cast<float>(crossings - 1) * static_cast<float>(sampleRate) / static_cast<float>(last - first);
}

std::vector<Run> loudRuns(const std::vector<float>& samples, int sampleRate, float threshold) {
    std::vector<Run> runs;
    const size_t window = std::max<size_t>(1, static_cast<size_t>(sampleRate / 100));
    bool inside = false;
    // Windows last 10 ms, 480 samples at 48 kHz; when just the third and fourth are loud the run
    // is 960 to 1920. A remainder shorter than a window is not looked at.
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        const bool loud = rms(slice(samples, at, at + window)) > threshold;
        if (loud && !inside) runs.push_back({at, at + window});
        if (loud) runs.back().end = at + window;
        inside = loud;
    }
    return runs;
}

SeamReport seam(const std::vector<float>& samples) {
    SeamReport report;
    if (samples.size() < 4) return report;
    std::vector<float> steps(samples.size() - 1);
    for (size_t i = 1; i < samples.size(); ++i) steps[i - 1] = std::abs(samples[i] - samples[i - 1]);
    // About 99.9% of the steps are no larger than this one, so a rare click inside the sound does
    // not pass for typical. nth_element settles only this place, not the order of the rest.
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(0.999 * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), at, steps.end());
    report.typicalStep = *at;
    report.seamStep = std::abs(samples.front() - samples.back());
    return report;
}

}  // namespace platform::analysis

namespace platform::analysis {
namespace {

// Direct form I biquad, run in double precision: the K-weighting's shelf sits far below the
// sample rate, where single precision loses the low end.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of BS.1770's K-weighting, recomputed for any sample rate from the analogue
// prototypes the standard's 48 kHz coefficients were made from.
std::pair<Biquad, Biquad> kWeighting(double sampleRate) {
    Biquad shelf;
    {
        const double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
        // The tangent makes up for the frequency warping of the bilinear transform, so the corner
        // lands on f0 at any rate that has f0 below half of it.
        const double k = std::tan(std::numbers::pi * f0 / sampleRate);
        // The gain at the top of the shelf, about 1.585. Low frequencies pass unchanged, as b0 +
        // b1 + b2 and 1 + a1 + a2 both come to 4 * k * k / a0.
        const double vh = std::pow(10.0, gain / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf.b0 = (vh + vb * k / q + k * k) / a0;
        shelf.b1 = 2.0 * (k * k - vh) / a0;
        shelf.b2 = (vh - vb * k / q + k * k) / a0;
        shelf.a1 = 2.0 * (k * k - 1.0) / a0;
        shelf.a2 = (1.0 - k / q + k * k) / a0;
    }
    Biquad highPass;
    {
        const double f0 = 38.13547087602444, q = 0.5003270373238773;
        const double k = std::tan(std::numbers::pi * f0 / sampleRate);
        const double a0 = 1.0 + k / q + k * k;
        highPass.b0 = 1.0;
        highPass.b1 = -2.0;
        highPass.b2 = 1.0;
        highPass.a1 = 2.0 * (k * k - 1.0) / a0;
        highPass.a2 = (1.0 - k / q + k * k) / a0;
    }
    return {shelf, highPass};
}

double loudnessOf(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

constexpr int kOversampling = 4;
constexpr int kTapsPerPhase = 16;

// A windowed-sinc interpolator split into its four phases: phase p gives the value p/4 of a
// sample after each input sample.
std::vector<std::array<double, kTapsPerPhase>> interpolationPhases() {
    constexpr int length = kOversampling * kTapsPerPhase;
    std::vector<std::array<double, kTapsPerPhase>> phases(kOversampling);
    const double centre = (length - 1) / 2.0;
    for (int n = 0; n < length; ++n) {
        const double t = (n - centre) / kOversampling;
        const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
        const double w = 2.0 * std::numbers::pi * n / (length - 1);
        const double blackman = 0.42 - 0.5 * std::cos(w) + 0.08 * std::cos(2.0 * w);
        phases[static_cast<size_t>(n % kOversampling)][static_cast<size_t>(n / kOversampling)] = sinc * blackman;
    }
    // Each phase passes a steady level unchanged.
    for (auto& phase : phases) {
        double sum = 0.0;
        for (double h : phase) sum += h;
        for (double& h : phase) h /= sum;
    }
    return phases;
}

double toDecibels(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -HUGE_VAL; }

}  // namespace

// Measures in 400 ms blocks that start every 100 ms and averages those loud enough, in two passes.
// One second at 48 kHz gives 10 hops of 4800 samples and 7 blocks; an incomplete last hop is
// dropped.
double integratedLoudness(const PcmBuffer& pcm) {
    const size_t channels = static_cast<size_t>(std::max(pcm.channels, 1));
    const size_t frames = pcm.frames();
    const size_t hop = static_cast<size_t>(pcm.sampleRate) / 10;  // 100 ms
    const size_t blockHops = 4;                                    // a block is 400 ms
    if (hop == 0 || frames < hop * blockHops) return -HUGE_VAL;

    // Weighted energy per 100 ms, summed over the channels; blocks are four neighbours.
    const size_t hops = frames / hop;
    std::vector<double> energy(hops, 0.0);
    for (size_t c = 0; c < channels; ++c) {
        // The filters carry history, so each channel gets a fresh pair, which then runs on through
        // its hops without a reset.
        auto [shelf, highPass] = kWeighting(pcm.sampleRate);
        for (size_t h = 0; h < hops; ++h) {
            double sum = 0.0;
            for (size_t i = h * hop; i < (h + 1) * hop; ++i) {
                const double y = highPass(shelf(pcm.samples[i * channels + c]));
                sum += y * y;
            }
            energy[h] += sum;
        }
    }
    std::vector<double> blocks;
    for (size_t h = 0; h + blockHops <= hops; ++h) {
        double sum = 0.0;
        for (size_t k = 0; k < blockHops; ++k) sum += energy[h + k];
        blocks.push_back(sum / static_cast<double>(hop * blockHops));
    }

    auto meanAbove = [&](double threshold, size_t& count) {
        double sum = 0.0;
        count = 0;
        for (double z : blocks) {
            // The mean is of energies, not decibels; testing z first keeps zero out of the
            // logarithm.
            if (z > 0.0 && loudnessOf(z) > threshold) {
                sum += z;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    size_t count = 0;
    const double absolutelyGated = meanAbove(-70.0, count);
    if (count == 0) return -HUGE_VAL;
    // A first mean of -20 puts the gate at -30. A first mean of -65 would put it at -75, so the
    // -70 limit holds instead.
    const double relativeGate = loudnessOf(absolutelyGated) - 10.0;
    const double gated = meanAbove(std::max(relativeGate, -70.0), count);
    return count ? loudnessOf(gated) : -HUGE_VAL;
}

double truePeak(const PcmBuffer& pcm) {
    static const auto phases = interpolationPhases();
    const size_t channels = static_cast<size_t>(std::max(pcm.channels, 1));
    const size_t frames = pcm.frames();
    double highest = 0.0;
    std::array<double, kTapsPerPhase> history{};
    for (size_t c = 0; c < channels; ++c) {
        history.fill(0.0);
        size_t at = 0;  // ring position of the newest sample
        // Runs past the end by the filter's length, so the last samples' peaks come out too.
        for (size_t i = 0; i < frames + kTapsPerPhase; ++i) {
            const double x = i < frames ? pcm.samples[i * channels + c] : 0.0;
            // The raw samples count too, so the result is not below samplePeak().
            highest = std::max(highest, std::abs(x));
            // Steps back by one, adding 15 so the index cannot go below zero: 0 becomes 15. The
            // sample k steps older is then at (at + k) % 16.
            at = (at + kTapsPerPhase - 1) % kTapsPerPhase;
            history[at] = x;
            for (const auto& phase : phases) {
                double y = 0.0;
                for (size_t k = 0; k < kTapsPerPhase; ++k) y += phase[k] * history[(at + k) % kTapsPerPhase];
                highest = std::max(highest, std::abs(y));
            }
        }
    }
    return toDecibels(highest);
}

// Covers all channels together and misses what rises between two samples, which truePeak()
// estimates.
double samplePeak(const PcmBuffer& pcm) {
    double highest = 0.0;
    for (float x : pcm.samples) highest = std::max(highest, static_cast<double>(std::abs(x)));
    return toDecibels(highest);
}

}  // namespace platform::analysis
