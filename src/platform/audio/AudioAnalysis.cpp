#include "platform/audio/AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace platform::analysis {
namespace {

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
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
    const size_t n = powerOfTwoAtMost(std::min<size_t>(samples.size(), 1u << 18));
    if (n < 64) return 0.0f;
    const size_t offset = (samples.size() - n) / 2;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i) {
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
    const double shift = denominator != 0.0 ? 0.5 * (l - r) / denominator : 0.0;
    return static_cast<float>((static_cast<double>(best) + shift) * binHz);
}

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
    const double rate = static_cast<double>(sampleRate) / step;
    const size_t minLag = static_cast<size_t>(rate / hi), maxLag = static_cast<size_t>(rate / lo);
    if (maxLag + 2 >= envelope.size() || minLag < 1) return 0.0f;
    std::vector<double> correlation(maxLag + 2, 0.0);
    for (size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i + lag < envelope.size(); ++i) sum += envelope[i] * envelope[i + lag];
        correlation[lag] = sum / static_cast<double>(envelope.size() - lag);
    }
    // A pattern repeats at every multiple of its period, each about as well: take the shortest
    // lag that is nearly as good as the best.
    double strongest = correlation[minLag];
    for (size_t lag = minLag; lag <= maxLag; ++lag) strongest = std::max(strongest, correlation[lag]);
    size_t best = minLag;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
        const bool localPeak = correlation[lag] >= correlation[lag - 1] && correlation[lag] >= correlation[lag + 1];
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
    return static_cast<float>(crossings - 1) * static_cast<float>(sampleRate) / static_cast<float>(last - first);
}

std::vector<Run> loudRuns(const std::vector<float>& samples, int sampleRate, float threshold) {
    std::vector<Run> runs;
    const size_t window = std::max<size_t>(1, static_cast<size_t>(sampleRate / 100));
    bool inside = false;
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
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(0.999 * static_cast<double>(steps.size() - 1));
    std::nth_element(steps.begin(), at, steps.end());
    report.typicalStep = *at;
    report.seamStep = std::abs(samples.front() - samples.back());
    return report;
}

}  // namespace platform::analysis
