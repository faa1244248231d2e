/*
 * Renders a clip recipe into PCM samples. Layers and score notes are added into a shared bus of
 * left, right and room-send channels; the reverb then turns the send into ambience, and the mix
 * has its DC removed, is faded, saturated, levelled and clamped. Voices and grains go through one
 * block-based note renderer, while rotor and wind are built as whole spans and mixed in. For a
 * looping clip, writes past the end wrap to the start and stateful stages run twice, so the state
 * at the seam matches. Random numbers come from seeds derived from the recipe's seed, so the order
 * of draws is part of the sound.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <thread>

namespace platform {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Moving filters take new coefficients every this many samples: tan() per sample is wasted
// work, and steps this short cannot be heard.
constexpr int kCoefficientStep = 16;

// Small and fast, and the same sequence on every platform (std's distributions are not).
class Rng {
public:
    // Mixing the seed first makes neighbouring seeds such as 1 and 2 start far apart. A zero state
    // would stay zero for ever under the shifts and XORs in next(), so it is replaced.
    explicit Rng(uint64_t seed) : state_(splitMix(seed)) {
        if (state_ == 0) state_ = 0x2545F4914F6CDD1Dull;
    }
    uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // The top 24 bits fit a float's precision exactly, so the result is at least 0 and stays below
    // 1.
    float uniform() { return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f); }
    float bipolar() { return uniform() * 2.0f - 1.0f; }

    static uint64_t splitMix(uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    // Gives each layer, repeat, note or grain a stream of its own, so one part's draws do not
    // shift another's. Changing the numbers passed in changes how existing recipes sound.
    static uint64_t derive(uint64_t seed, uint64_t a, uint64_t b = 0) { return splitMix(splitMix(seed ^ (a << 20)) ^ b); }

private:
    uint64_t state_;
};

// A sine by table: the music renders millions of oscillator samples.
struct SineTable {
    static constexpr int kSize = 4096;
    // One entry more than the table size, so that interpolation from the last step has a
    // right-hand neighbour.
    float values[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i) values[i] = static_cast<float>(std::sin(kTwoPi * i / kSize));
    }
};

const SineTable sineTable;  // trivially destructible: safe for a render still running at exit

// The argument is in cycles, not radians: 0.25 gives 1. Any value is wrapped here, so callers may
// let a phase grow or go negative.
inline float sine(double cycles) {
    const SineTable& table = sineTable;
    const double wrapped = cycles - std::floor(cycles);
    const double x = wrapped * SineTable::kSize;
    // For a tiny negative input the wrapped value can round up to exactly 1. The limit then keeps
    // the index at 4095 with a fraction of 1, which reads the extra entry and not past it.
    const int i = std::min(static_cast<int>(x), SineTable::kSize - 1);
    const float f = static_cast<float>(x - i);
    return table.values[i] + (table.values[i + 1] - table.values[i]) * f;
}

// Softens the corners of saw and square waves so their upper harmonics do not fold back.
float polyBlep(double t, double dt) {
    // Here t is the phase in cycles and dt the phase step of one sample. The correction is nonzero
    // only within one step of the jump: it climbs from 0 to 1 just before it and from -1 to 0 just
    // after. A saw subtracts it, so both sides of its jump meet near 0.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// Topology-preserving state-variable filter: stays stable while its cutoff moves.
class Svf {
public:
    void set(double cutoff, double q, double sampleRate) {
        // The tangent grows without bound towards half the sample rate, so the cutoff stops at
        // 0.49 of it, which is 21609 Hz at 44100. The lower limit keeps the coefficient above
        // zero. q is used as a divisor and must not be 0.
        cutoff = std::clamp(cutoff, 5.0, 0.49 * sampleRate);
        const double g = std::tan(kPi * cutoff / sampleRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Advances the two integrator states by one sample, then picks the output. The states do not
    // depend on the type, so set() may change the coefficients between samples without a reset.
    float run(FilterType type, float input) {
        const double v3 = input - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (type) {
            case FilterType::LowPass: return static_cast<float>(v2);
            case FilterType::HighPass: return static_cast<float>(input - k_ * v1 - v2);
            case FilterType::BandPass: return static_cast<float>(k_ * v1);  // 0 dB at the centre
            case FilterType::None: break;
        }
        return input;
    }

private:
    double ic1_ = 0.0, ic2_ = 0.0, a1_ = 0.0, a2_ = 0.0, a3_ = 0.0, k_ = 1.0;
};

float saturate(float x, float drive) {
    if (drive <= 0.0f) return x;
    // Dividing by tanh(k) keeps full scale at full scale: an input of 1 gives 1 at any drive.
    // Quieter samples are lifted; with drive 1, 0.5 becomes about 0.79.
    const float k = 1.0f + drive;
    return std::tanh(x * k) / std::tanh(k);
}

// Key 69 is 440 Hz and 12 keys make an octave, so key 81 gives 880 Hz.
double midiHz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

// Where layers are mixed: two channels (the right one unused for mono clips) and the room send.
struct Bus {
    size_t frames = 0;
    int channels = 1;
    bool loop = false;
    double rate = 44100.0;
    Samples left, right, send;
    bool anySend = false;

    Bus(size_t frameCount, int channelCount, bool looping, double sampleRate)
        : frames(frameCount), channels(channelCount), loop(looping), rate(sampleRate),
          left(frameCount, 0.0f), right(frameCount, 0.0f), send(frameCount, 0.0f) {}
};

// Walks the bus from a start sample; a looping clip wraps around, so tails that run past the
// end sound again at the start, exactly as they would when the loop repeats.
class Cursor {
public:
    Cursor(const Bus& bus, long long start) : frames_(static_cast<long long>(bus.frames)), loop_(bus.loop) {
        if (loop_) {
            // C++'s remainder keeps the sign of a negative start, hence the second modulo: with
            // 100 frames, a start of -5 becomes 95. The bus must have at least one frame.
            pos_ = ((start % frames_) + frames_) % frames_;
        } else {
            pos_ = start;
            done_ = start >= frames_;
        }
    }
    bool done() const { return done_; }
    // Before the start of a clip that does not loop: nothing to write yet.
    bool before() const { return pos_ < 0; }
    size_t at() const { return static_cast<size_t>(pos_); }
    // In a looping clip done() stays false, so the caller has to bound its own loop by the length
    // of the sound.
    void advance() {
        if (++pos_ >= frames_) {
            if (loop_) {
                pos_ = 0;
            } else {
                done_ = true;
            }
        }
    }

private:
    long long frames_;
    bool loop_;
    long long pos_ = 0;
    bool done_ = false;
};

// Equal-power panning: the squares of the two gains add up to 1, so loudness holds as a sound
// moves. The centre gives about 0.707 on each side, and -1 gives 1 and 0.
void panGains(float pan, float& left, float& right) {
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
    left = static_cast<float>(std::cos(angle));
    right = static_cast<float>(std::sin(angle));
}

struct VoiceCall {
    double start = 0.0;   // seconds
    double gate = 0.0;    // seconds the note is held
    double frequency = 440.0;
    float gain = 1.0f;
    float pan = 0.0f;
    float reverb = 0.0f;
    uint64_t seed = 1;
};

// One note of a voice layer: oscillator or noise, frequency modulation, filter, envelope.
// Worked in blocks, each stage over the whole block, so the choices (waveform, filter) are made
// once a block rather than once a sample: the music renders a few million note samples.
void renderVoice(const Layer& layer, const VoiceCall& call, Bus& bus) {
    constexpr int kBlock = 64;
    const double sr = bus.rate;
    // The length includes the ring after the gate closes, so a note writes beyond its nominal end.
    // On a looping bus the cursor carries that part round to the start.
    const long long count = std::llround(layerSeconds(layer, call.gate) * sr);
    if (count <= 0 || call.gain <= 0.0f) return;
    Cursor cursor(bus, std::llround(call.start * sr));
    if (cursor.done()) return;

    // On a mono bus these values stay, so the left channel gets the full signal and pan has no
    // effect.
    float panLeft = 1.0f, panRight = 0.0f;
    if (bus.channels == 2) panGains(call.pan, panLeft, panRight);
    const float sendGain = std::clamp(call.reverb, 0.0f, 1.0f);
    if (sendGain > 0.0f) bus.anySend = true;
    Rng rng(call.seed);

    // Envelope, in samples.
    const double attackN = layer.attack * sr;
    const double holdEnd = attackN + layer.hold * sr;
    const long long gateN = std::llround(call.gate * sr);
    // Per-sample factors for the time constants: multiplying once a sample for `decay` seconds
    // leaves about 37 percent. No decay gives 1, which holds the level; no release gives 0, which
    // silences the note as soon as the gate closes.
    const double decayCoef = layer.decay > 0.0f ? std::exp(-1.0 / (layer.decay * sr)) : 1.0;
    const double releaseCoef = layer.release > 0.0f ? std::exp(-1.0 / (layer.release * sr)) : 0.0;
    // The last 3 ms, 132 samples at 44100, run linearly towards zero because the exponential tail
    // has not quite died. A very short note spends at most a quarter of its length on this.
    const long long fadeN = std::max<long long>(1, std::min<long long>(std::llround(0.003 * sr), count / 4));
    double excess = 1.0, releaseLevel = 1.0, gateLevel = 0.0;

    // Pitch.
    double frequency = call.frequency;
    double glideMul = 1.0;
    long long glideN = 0;
    if (layer.frequencyEnd > 0.0f && layer.frequencyEnd != layer.frequency) {
        const double glideSeconds = layer.glide > 0.0f ? layer.glide : std::max(call.gate, 1.0 / sr);
        glideN = std::max<long long>(1, std::llround(glideSeconds * sr));
        // The glide is stored as a ratio, so it also fits score notes and detuned voices: a layer
        // written as 1800 to 1200 Hz and played at 900 ends at 600. The equal factor per sample
        // makes the pitch move evenly in musical steps.
        const double endFrequency = call.frequency * (layer.frequencyEnd / layer.frequency);
        glideMul = std::pow(endFrequency / call.frequency, 1.0 / static_cast<double>(glideN));
    }
    const bool vibrato = layer.vibratoDepth > 0.0f && layer.vibratoRate > 0.0f;
    const double vibratoStart = layer.vibratoDelay * sr;
    const double vibratoRamp = 0.25 * sr;
    double phase = 0.0, modPhase = 0.0;
    const double fmDecayCoef = layer.fmDecay > 0.0f ? std::exp(-1.0 / (layer.fmDecay * sr)) : 1.0;
    // The index is given in radians, but sine() takes cycles.
    double fmIndex = layer.fmIndex / kTwoPi;  // in cycles
    float pink0 = 0.0f, pink1 = 0.0f, pink2 = 0.0f, brown = 0.0f;

    // Filter; a sweep moves the cutoff once a block.
    Svf filter;
    double cutoff = layer.cutoff;
    double cutoffMul = 1.0;
    long long sweepN = 0;
    if (layer.filter != FilterType::None && layer.cutoffEnd > 0.0f && layer.cutoffEnd != layer.cutoff) {
        const double sweepSeconds = layer.sweep > 0.0f ? layer.sweep : std::max(call.gate, 1.0 / sr);
        sweepN = std::max<long long>(1, std::llround(sweepSeconds * sr));
        // The factor covers a whole block, not one sample: a sweep of 640 samples takes ten steps
        // of 64. Changing the block size therefore needs no other change here.
        cutoffMul = std::pow(double(layer.cutoffEnd) / layer.cutoff, double(kBlock) / static_cast<double>(sweepN));
    }
    if (layer.filter != FilterType::None) filter.set(cutoff, layer.resonance, sr);

    float level[kBlock];
    float dts[kBlock];
    float x[kBlock];
    for (long long blockStart = 0; blockStart < count && !cursor.done(); blockStart += kBlock) {
        const int n = static_cast<int>(std::min<long long>(kBlock, count - blockStart));

        for (int i = 0; i < n; ++i) {
            const long long at = blockStart + i;
            double l;
            // While the gate is open the level is computed afresh and remembered in gateLevel. The
            // release starts from that value, so a note let go during its attack or decay does not
            // jump.
            if (at < gateN) {
                // With an attack of 0 this test is never true, so the division by attackN is not
                // reached.
                if (at < attackN) {
                    l = at / attackN;
                } else if (at < holdEnd || layer.decay <= 0.0f) {
                    l = 1.0;
                } else {
                    excess *= decayCoef;
                    // `excess` runs from 1 towards 0 and is the part of the level above sustain.
                    // With sustain 0.5, the level is 0.75 when excess has fallen to 0.5.
                    l = layer.sustain + (1.0 - layer.sustain) * excess;
                }
                gateLevel = l;
            } else {
                releaseLevel *= releaseCoef;
                l = gateLevel * releaseLevel;
            }
            if (at >= count - fadeN) l *= static_cast<double>(count - at) / fadeN;
            level[i] = static_cast<float>(l);
        }

        for (int i = 0; i < n; ++i) {
            double f = frequency;
            if (vibrato) {
                const double at = static_cast<double>(blockStart + i);
                if (at > vibratoStart) {
                    // Vibrato grows to full depth over a quarter of a second after its delay.
                    // Depth in cents becomes octaves by dividing by 1200, so the pitch swings
                    // equally far up and down in musical terms.
                    const double fade = std::min(1.0, (at - vibratoStart) / vibratoRamp);
                    f *= std::exp2(layer.vibratoDepth / 1200.0 * fade * sine(layer.vibratoRate * at / sr));
                }
            }
            // The phase step is capped at half a cycle, the highest frequency the sample rate can
            // carry. The cap also lets the waveforms below wrap their phase with a single
            // subtraction.
            dts[i] = static_cast<float>(std::min(f / sr, 0.5));
            // Multiplied after use, so the first sample has the starting frequency and the pitch
            // stays put once glideN samples have passed.
            if (blockStart + i < glideN) frequency *= glideMul;
        }

        switch (layer.wave) {
            case Waveform::Sine:
                if (layer.fmRatio > 0.0f) {
                    for (int i = 0; i < n; ++i) {
                        // The modulator shifts the carrier's phase and leaves its step alone, so
                        // the average pitch stays the same. As fmIndex decays, the tone loses its
                        // overtones and approaches a plain sine.
                        x[i] = sine(phase + fmIndex * sine(modPhase));
                        modPhase += dts[i] * layer.fmRatio;
                        fmIndex *= fmDecayCoef;
                        phase += dts[i];
                    }
                    if (modPhase >= 1.0) modPhase -= std::floor(modPhase);
                } else {
                    for (int i = 0; i < n; ++i) {
                        x[i] = sine(phase);
                        phase += dts[i];
                    }
                }
                // One wrap per block is enough here, since sine() wraps its own argument. It keeps
                // the phase small, so a long note does not lose precision.
                phase -= std::floor(phase);
                break;
            case Waveform::Triangle:
                for (int i = 0; i < n; ++i) {
                    // Runs from -1 at phase 0 up to 1 at phase 0.5 and back. It has corners but no
                    // jumps, so no step correction is applied.
                    x[i] = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
                    phase += dts[i];
                    if (phase >= 1.0) phase -= 1.0;
                }
                break;
            case Waveform::Saw:
                for (int i = 0; i < n; ++i) {
                    x[i] = static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, dts[i]);
                    phase += dts[i];
                    if (phase >= 1.0) phase -= 1.0;
                }
                break;
            case Waveform::Square: {
                const double pw = layer.pulseWidth;
                for (int i = 0; i < n; ++i) {
                    // Moves the phase so that the falling edge at `pw` sits at 0, where polyBlep
                    // expects a jump. The rising edge adds the correction and the falling edge
                    // subtracts it.
                    const double shifted = phase + 1.0 - pw;
                    x[i] = (phase < pw ? 1.0f : -1.0f) + polyBlep(phase, dts[i]) -
                           polyBlep(shifted >= 1.0 ? shifted - 1.0 : shifted, dts[i]);
                    phase += dts[i];
                    if (phase >= 1.0) phase -= 1.0;
                }
                break;
            }
            case Waveform::Noise:
                for (int i = 0; i < n; ++i) x[i] = rng.bipolar();
                break;
            case Waveform::PinkNoise:
                for (int i = 0; i < n; ++i) {
                    const float white = rng.bipolar();
                    // Three leaky sums of the same white noise, each forgetting at its own speed,
                    // add up to a spectrum that falls by roughly 3 dB per octave. The final factor
                    // brings the sum back to a usable level.
                    pink0 = 0.99765f * pink0 + white * 0.0990460f;
                    pink1 = 0.96300f * pink1 + white * 0.2965164f;
                    pink2 = 0.57000f * pink2 + white * 1.0526913f;
                    x[i] = (pink0 + pink1 + pink2 + white * 0.1848f) * 0.25f;
                }
                break;
            case Waveform::BrownNoise:
                for (int i = 0; i < n; ++i) {
                    // A leaky running sum: dividing by 1.02 pulls the value back towards zero, so
                    // it cannot drift beyond the range -1 to 1. The gain afterwards makes up for
                    // how small the sum usually is.
                    brown = (brown + 0.02f * rng.bipolar()) / 1.02f;
                    x[i] = brown * 3.5f;
                }
                break;
        }

        if (layer.filter != FilterType::None) {
            // The sweep stops moving the filter after sweepN samples, and the last coefficients
            // serve the rest of the note.
            if (sweepN > 0 && blockStart < sweepN) {
                cutoff *= cutoffMul;
                filter.set(cutoff, layer.resonance, sr);
            }
            // The filter runs before the saturation, so drive adds overtones above the cutoff that
            // are not filtered away again.
            for (int i = 0; i < n; ++i) x[i] = filter.run(layer.filter, x[i]);
        }
        if (layer.drive > 0.0f) {
            for (int i = 0; i < n; ++i) x[i] = saturate(x[i], layer.drive);
        }

        for (int i = 0; i < n && !cursor.done(); ++i, cursor.advance()) {
            // Samples before the clip's start are computed but not written, so oscillator, filter
            // and envelope are in the right state when the clip begins.
            if (cursor.before()) continue;
            const float y = x[i] * level[i] * call.gain;
            const size_t at = cursor.at();
            bus.left[at] += y * panLeft;
            if (bus.channels == 2) bus.right[at] += y * panRight;
            // The room receives the signal before panning, so a note's position does not alter how
            // much reverberation it causes.
            if (sendGain > 0.0f) bus.send[at] += y * sendGain;
        }
    }
}

// A continuous layer (rotor, wind) is rendered into its own span, whole cycles per span when the
// clip loops, then mixed in with its fades.
struct Span {
    long long start = 0;   // sample in the clip
    size_t frames = 0;
    bool periodic = false; // the span is the whole looping clip
    double seconds(double sr) const { return frames / sr; }
};

Span spanOf(const Layer& layer, const Bus& bus) {
    Span span;
    span.start = std::llround(layer.start * bus.rate);
    const long long available = static_cast<long long>(bus.frames) - span.start;
    // A duration of 0 fills what is left of the clip. On a looping bus a longer duration is not
    // cut, because mixSpan() wraps it round.
    long long wanted = layer.duration > 0.0f ? std::llround(layer.duration * bus.rate) : available;
    if (!bus.loop) wanted = std::min(wanted, available);
    span.frames = static_cast<size_t>(std::max<long long>(0, wanted));
    // Only a span that starts at 0 and covers the whole loop can join its own end. Any other span
    // in a looping clip is treated as a one-off and gets fades at both ends.
    span.periodic = bus.loop && span.start == 0 && span.frames == bus.frames;
    return span;
}

// A whole number of cycles of `rate` in `seconds`, at least `multiple` and a multiple of it.
double roundedRate(double rate, double seconds, int multiple = 1) {
    // Example: 18 passes a second over 4.03 seconds is 72.54 passes. With a multiple of 2 this
    // becomes 72, so the rate returned is about 17.87. A span too short for one group still gets
    // one.
    const double cycles = std::max<double>(multiple, std::round(rate * seconds / multiple) * multiple);
    return cycles / seconds;
}

// Adds an event shape into a span, wrapping when the span is periodic.
template <class Shape>
void addEvent(Samples& out, bool periodic, double startSample, size_t length, Shape shape) {
    const long long frames = static_cast<long long>(out.size());
    const long long first = static_cast<long long>(std::floor(startSample));
    // An event at 10.25 starts writing at sample 10 and calls the shape with -0.25, then 0.75.
    // Shapes therefore have to cope with a slightly negative position. Without the fraction,
    // evenly spaced pulses would be rounded to whole samples and sound uneven.
    const double offset = startSample - first;  // keeps sub-sample timing in the shape
    for (size_t n = 0; n < length; ++n) {
        long long at = first + static_cast<long long>(n);
        if (periodic) {
            // The index wraps as often as needed, so an event longer than the loop piles up on
            // itself as it would on repeated playback.
            at = ((at % frames) + frames) % frames;
        } else if (at < 0 || at >= frames) {
            continue;
        }
        out[static_cast<size_t>(at)] += shape(n - offset);
    }
}

// White noise through filters, as a loop when periodic: the second pass starts from the state
// the first pass ended in, so the output's end flows into its start.
template <class Process>
Samples filteredNoise(size_t frames, bool periodic, uint64_t seed, Process process) {
    Samples white(frames);
    Rng rng(seed);
    // The white noise is drawn once and kept, since both passes must filter the same samples for
    // the seam to close. `process` has to keep its filter state between calls; the second pass
    // overwrites the first one's output.
    for (float& w : white) w = rng.bipolar();
    Samples out(frames);
    const int passes = periodic ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t i = 0; i < frames; ++i) out[i] = process(i, white[i]);
    }
    return out;
}

// Brings filtered noise to an RMS of 1, so a recipe's gain means the same for a narrow band as for
// a wide one. Near-silent or empty input is left alone, which avoids dividing by almost zero.
void normaliseRms(Samples& v) {
    double sum = 0.0;
    for (float x : v) sum += double(x) * x;
    const double rms = v.empty() ? 0.0 : std::sqrt(sum / v.size());
    if (rms > 1e-9) {
        for (float& x : v) x = static_cast<float>(x / rms);
    }
}

Samples renderRotor(const Layer& layer, const Span& span, double sr, uint64_t seed) {
    const RotorRecipe& r = layer.rotor;
    const size_t frames = span.frames;
    const double seconds = span.seconds(sr);
    Samples out(frames, 0.0f);
    if (frames == 0) return out;
    const bool periodic = span.periodic;
    Rng rng(Rng::derive(seed, 1));

    // The number of passes is a multiple of `blades`, so the loud pass that opens each turn still
    // falls in step where the loop restarts.
    const double bladeRate = roundedRate(r.bladeRate, seconds, r.blades);
    const int passes = static_cast<int>(std::llround(bladeRate * seconds));
    const double period = sr / bladeRate;  // samples

    Samples slapEnvelope(frames, 0.0f);
    Samples bodyEnvelope(frames, 0.0f);
    const double thumpTau = r.thumpDecay * sr;
    const double slapTau = r.slapDecay * sr;
    const double bodyTau = 0.3 * period;
    const double bodyRise = 0.12 * period;
    const double thumpCycles = r.thumpFrequency / sr;
    for (int k = 0; k < passes; ++k) {
        // Half a period in, so a loop's seam falls between two passes.
        const double at = (k + 0.5) * period + r.jitter * period * rng.bipolar();
        // Each pass varies at random, and passes that do not open a turn are quieter by `accent`:
        // with 2 blades and 0.15, the pattern is 1, 0.85, 1, 0.85 before the variation. The same
        // value scales thump, slap and body, so they rise and fall together.
        const float loud = (1.0f + r.variation * rng.bipolar()) * (k % r.blades == 0 ? 1.0f : 1.0f - r.accent);
        // The pressure pulse: a damped low sine with a soft onset (a hard one would click).
        addEvent(out, periodic, at, static_cast<size_t>(7.0 * thumpTau), [&](double n) {
            if (n < 0.0) return 0.0f;
            const double onset = 1.0 - std::exp(-n / (0.0015 * sr));
            return static_cast<float>(r.thump * loud * onset * std::exp(-n / thumpTau) * std::sin(kTwoPi * thumpCycles * n));
        });
        addEvent(slapEnvelope, periodic, at, static_cast<size_t>(7.0 * slapTau), [&](double n) {
            if (n < 0.0) return 0.0f;
            return static_cast<float>(loud * (1.0 - std::exp(-n / (0.0004 * sr))) * std::exp(-n / slapTau));
        });
        // The swell starts before the blow itself: it rises for four bodyRise, peaks at `at`, then
        // decays. It lasts longer than one period, so neighbouring swells overlap and the air
        // noise does not fall fully silent between passes.
        addEvent(bodyEnvelope, periodic, at - 4.0 * bodyRise, static_cast<size_t>(4.0 * bodyRise + 6.0 * bodyTau), [&](double n) {
            const double x = n - 4.0 * bodyRise;
            return static_cast<float>(loud * (x < 0.0 ? std::exp(x / bodyRise) : std::exp(-x / bodyTau)));
        });
    }
    // The noise swells with each pass; the envelope is scaled so its average is 1.
    double envelopeSum = 0.0;
    for (float e : bodyEnvelope) envelopeSum += e;
    // With an average of 1, bodyModulation changes how strongly the noise pulses but not its mean
    // envelope level.
    const float envelopeScale = envelopeSum > 0.0 ? static_cast<float>(frames / envelopeSum) : 1.0f;

    Svf bodyLow, bodyHigh, slapBand, slapLow;
    bodyLow.set(r.bodyCutoff, 0.7, sr);
    bodyHigh.set(35.0, 0.7, sr);
    slapBand.set(r.slapFrequency, 1.3, sr);
    slapLow.set(4.0 * r.slapFrequency, 0.7, sr);
    Samples body = filteredNoise(frames, periodic, Rng::derive(seed, 2), [&](size_t, float w) {
        return bodyHigh.run(FilterType::HighPass, bodyLow.run(FilterType::LowPass, w));
    });
    Samples slap = filteredNoise(frames, periodic, Rng::derive(seed, 3), [&](size_t, float w) {
        return slapLow.run(FilterType::LowPass, slapBand.run(FilterType::BandPass, w));
    });
    normaliseRms(body);
    normaliseRms(slap);

    // Tail rotor: a fast train of short rings, heard as a buzz.
    const double tailRate = roundedRate(r.tailRate, seconds);
    const int tailPulses = static_cast<int>(std::llround(tailRate * seconds));
    const double tailPeriod = sr / tailRate;
    // The ring is kept short against the gap between pulses. At 92 pulses a second the limit is
    // 0.35 / 92, about 3.8 ms, so each ring has dropped to some 6 percent when the next begins.
    const double tailTau = std::min(0.004, 0.35 / tailRate) * sr;
    const double tailCycles = r.tailFrequency / sr;
    if (r.tail > 0.0f) {
        for (int k = 0; k < tailPulses; ++k) {
            const float loud = r.tail * (1.0f + 0.1f * rng.bipolar());
            addEvent(out, periodic, k * tailPeriod, static_cast<size_t>(6.0 * tailTau), [&](double n) {
                if (n < 0.0) return 0.0f;
                return static_cast<float>(loud * std::exp(-n / tailTau) * std::sin(kTwoPi * tailCycles * n) *
                                          (1.0 - std::exp(-n / (0.0003 * sr))));
            });
        }
    }

    // Turbine whine with a slow wobble, written as phase modulation so a loop holds whole cycles.
    const double whineRate = roundedRate(r.whineFrequency, seconds);
    const double wobbleRate = roundedRate(0.7, seconds);
    // Turns the frequency swing into a phase swing by dividing it by the wobble rate. At 2900 Hz,
    // 6 cents are about 10 Hz; at 0.7 wobbles a second that is an index of roughly 14 radians,
    // converted to cycles where it is used.
    const double wobbleIndex = whineRate * (std::exp2(r.whineWobble / 1200.0) - 1.0) / wobbleRate;

    for (size_t i = 0; i < frames; ++i) {
        const double t = i / sr;
        const float swell = bodyEnvelope[i] * envelopeScale;
        // At modulation 0 the noise is steady; at 1 it follows the passes completely.
        const float bodyLevel = (1.0f - r.bodyModulation) + r.bodyModulation * swell;
        float x = out[i];
        x += r.slap * slap[i] * slapEnvelope[i];
        x += r.body * body[i] * bodyLevel * 0.5f;
        if (r.whine > 0.0f) {
            const double wobble = wobbleIndex * sine(wobbleRate * t) / kTwoPi;
            // The overtone doubles both the rate and the wobble, so it stays exactly an octave
            // above the whine.
            const float whine = sine(whineRate * t + wobble) + 0.3f * sine(2.0 * whineRate * t + 2.0 * wobble);
            x += r.whine * whine * (0.85f + 0.15f * std::min(swell, 2.0f));
        }
        out[i] = x;
    }
    return out;
}

// Slow gusts between 0 and 1: a few sines with whole cycles per span, so a loop repeats them.
Samples gustCurve(const WindRecipe& w, const Span& span, double sr, uint64_t seed) {
    const double seconds = span.seconds(sr);
    Rng rng(seed);
    const double multiples[4] = {0.5, 1.0, 1.7, 2.9};
    const double weights[4] = {1.0, 0.7, 0.45, 0.25};
    double rates[4], phases[4];
    for (int j = 0; j < 4; ++j) {
        // In a short loop several rates can round to the same value: at 0.18 gusts a second over 4
        // seconds, three of the four become one cycle per loop. Their random phases and weights
        // still shape the curve.
        rates[j] = span.periodic ? roundedRate(w.gustRate * multiples[j], seconds) : w.gustRate * multiples[j];
        phases[j] = rng.uniform();
    }
    Samples g(span.frames);
    float lo = 1e9f, hi = -1e9f;
    for (size_t i = 0; i < span.frames; ++i) {
        double v = 0.0;
        for (int j = 0; j < 4; ++j) v += weights[j] * sine(rates[j] * i / sr + phases[j]);
        g[i] = static_cast<float>(v);
        // The range is measured over the whole span, so even a short clip reaches both full calm
        // and full gust. A curve with no range at all becomes 0.5 throughout.
        lo = std::min(lo, g[i]);
        hi = std::max(hi, g[i]);
    }
    for (float& v : g) {
        const float x = hi > lo ? (v - lo) / (hi - lo) : 0.5f;
        v = x * x * (3.0f - 2.0f * x);  // lingers at calm and at full, like real gusts
    }
    return g;
}

// Both stereo sides share one gust curve but use different seeds, so they swell together while
// their noise differs, which is heard as width.
Samples renderWindChannel(const WindRecipe& w, const Span& span, const Samples& gusts, double sr,
                                     uint64_t seed) {
    Svf low, band, high;
    low.set(w.rumbleCutoff, 0.6, sr);
    // Air hisses in a band: flat noise up to the top of hearing sounds like a radio, not wind.
    high.set(w.hissCutoff, 0.8, sr);
    // Only the whistle's centre moves with the gusts; it follows them in coefficient steps.
    const double ratio = double(w.whistleHigh) / w.whistleLow;
    Samples rumble = filteredNoise(span.frames, span.periodic, Rng::derive(seed, 1), [&](size_t, float x) {
        return low.run(FilterType::LowPass, x);
    });
    Samples whistle = filteredNoise(span.frames, span.periodic, Rng::derive(seed, 2), [&](size_t i, float x) {
        // The centre moves by ratio, so equal changes in the gust are equal musical steps: from
        // 600 to 1500 Hz, a gust of 0.5 puts it near 949. Sample 0 sets the filter too, so the
        // coefficients are ready before the first run() of each pass.
        if (i % kCoefficientStep == 0) band.set(w.whistleLow * std::pow(ratio, gusts[i]), w.whistleResonance, sr);
        return band.run(FilterType::BandPass, x);
    });
    Samples hiss = filteredNoise(span.frames, span.periodic, Rng::derive(seed, 3), [&](size_t, float x) {
        return high.run(FilterType::BandPass, x);
    });
    normaliseRms(rumble);
    normaliseRms(whistle);
    normaliseRms(hiss);
    Samples out(span.frames);
    for (size_t i = 0; i < span.frames; ++i) {
        const float g = gusts[i];
        const float strength = (1.0f - w.gustDepth) + w.gustDepth * g;
        // The whistle is also scaled by the square of the gust, so it vanishes in calm air and
        // stands out near the peak. Rumble and hiss keep 1 - gustDepth of their level at the
        // calmest point.
        out[i] = w.rumble * rumble[i] * strength + w.whistle * whistle[i] * g * g * strength +
                 w.hiss * hiss[i] * strength;
    }
    return out;
}

// Mixes a continuous layer's span into the bus with its fades (none across a loop's seam).
void mixSpan(const Layer& layer, const Span& span, const Samples& left, const Samples* right, Bus& bus) {
    float panLeft = 1.0f, panRight = 0.0f;
    if (bus.channels == 2) panGains(layer.pan, panLeft, panRight);
    if (right) panLeft = panRight = 1.0f;  // already a stereo pair
    // A periodic span already meets itself at the seam, and a fade there would be heard as a dip
    // on each repeat.
    const double fadeIn = span.periodic ? 0.0 : layer.attack * bus.rate;
    const double fadeOut = span.periodic ? 0.0 : layer.release * bus.rate;
    const float send = std::clamp(layer.reverb, 0.0f, 1.0f);
    if (send > 0.0f) bus.anySend = true;
    Cursor cursor(bus, span.start);
    for (size_t i = 0; i < span.frames && !cursor.done(); ++i, cursor.advance()) {
        double g = layer.gain;
        if (i < fadeIn) g *= i / fadeIn;
        if (span.frames - i < fadeOut) g *= (span.frames - i) / fadeOut;
        const float l = static_cast<float>(left[i] * g);
        const float r = right ? static_cast<float>((*right)[i] * g) : l;
        const size_t at = cursor.at();
        if (bus.channels == 2) {
            bus.left[at] += l * panLeft;
            bus.right[at] += r * panRight;
        } else {
            // In mono a stereo pair is averaged, and a single channel passes through at full
            // level.
            bus.left[at] += right ? 0.5f * (l + r) : l;
        }
        if (send > 0.0f) bus.send[at] += 0.5f * (l + r) * send;
    }
}

void renderCrackle(const Layer& layer, const Span& span, Bus& bus, uint64_t seed) {
    const CrackleRecipe& k = layer.crackle;
    const double sr = bus.rate;
    Rng rng(seed);
    const double length = span.seconds(sr);
    double t = 0.0;
    int grain = 0;
    for (;;) {
        // Thinning: candidates at the initial density, kept with the decayed density's share.
        t += -std::log(std::max(1e-9f, rng.uniform())) / k.density;
        if (t >= length) break;
        // A candidate at time t is kept with probability exp(-t / densityDecay): all of them at
        // the start, about 37 percent after densityDecay seconds. Rejected candidates still
        // advance t and use up random numbers.
        if (rng.uniform() > std::exp(-t / k.densityDecay)) continue;
        Layer g;
        g.wave = Waveform::Noise;
        g.filter = FilterType::BandPass;
        // The centre is chosen evenly by ratio, not by hertz, so low grains are as common as high
        // ones to the ear.
        g.cutoff = k.lowFrequency * std::pow(k.highFrequency / k.lowFrequency, rng.uniform());
        g.resonance = 2.0f + 4.0f * rng.uniform();
        g.attack = 0.0002f;
        g.decay = k.grainLength * (0.3f + 0.7f * rng.uniform());
        g.sustain = 0.0f;
        g.release = 0.002f;
        VoiceCall call;
        call.start = span.start / sr + t;
        // Seven decay times let the grain die away before its gate closes, so the release has
        // almost nothing left to fade.
        call.gate = g.decay * 7.0;
        // The product of two random numbers favours small values, so most grains are faint and a
        // few stand out.
        call.gain = layer.gain * rng.uniform() * rng.uniform() * 2.0f;
        call.pan = std::clamp(layer.pan + k.spread * rng.bipolar(), -1.0f, 1.0f);
        call.reverb = layer.reverb;
        call.seed = Rng::derive(seed, 100, static_cast<uint64_t>(grain++));
        renderVoice(g, call, bus);
    }
}

void renderLayer(const Layer& layer, size_t index, const ClipRecipe& recipe, double clipSeconds, Bus& bus) {
    for (int r = 0; r < layer.repeat; ++r) {
        Layer placed = layer;
        placed.start = layer.start + r * layer.every;
        // The repeat number is part of the seed, so repeats of a noisy layer differ from each
        // other while the whole clip stays reproducible.
        const uint64_t seed = Rng::derive(recipe.seed, index + 1, static_cast<uint64_t>(r));
        switch (layer.kind) {
            case LayerKind::Voice: {
                VoiceCall call;
                call.start = placed.start;
                // A voice without a duration is held until the clip ends. Its release then lies
                // beyond the end: it is dropped in a plain clip and wraps to the start in a
                // looping one.
                call.gate = layer.duration > 0.0f ? layer.duration : std::max(0.0, clipSeconds - placed.start);
                call.frequency = layer.frequency * std::exp2(layer.detune / 1200.0);
                call.gain = layer.gain;
                call.pan = layer.pan;
                call.reverb = layer.reverb;
                call.seed = seed;
                renderVoice(layer, call, bus);
                break;
            }
            case LayerKind::Rotor: {
                const Span span = spanOf(placed, bus);
                const Samples mono = renderRotor(placed, span, bus.rate, seed);
                mixSpan(placed, span, mono, nullptr, bus);
                break;
            }
            case LayerKind::Wind: {
                const Span span = spanOf(placed, bus);
                const Samples gusts = gustCurve(layer.wind, span, bus.rate, Rng::derive(seed, 7));
                const Samples left = renderWindChannel(layer.wind, span, gusts, bus.rate, Rng::derive(seed, 8));
                if (bus.channels == 2) {
                    const Samples right = renderWindChannel(layer.wind, span, gusts, bus.rate, Rng::derive(seed, 9));
                    mixSpan(placed, span, left, &right, bus);
                } else {
                    mixSpan(placed, span, left, nullptr, bus);
                }
                break;
            }
            case LayerKind::Crackle: renderCrackle(placed, spanOf(placed, bus), bus, seed); break;
        }
    }
}

struct NoteJob {
    const Layer* layer;
    VoiceCall call;
    double end;  // seconds
};

// Renders notes on a few threads: each takes a run of consecutive notes into a bus of its own,
// and the runs are added in order, so the result is the same on any number of threads.
void renderNotes(std::vector<NoteJob>& jobs, Bus& bus) {
    // Starting order lets neighbouring notes share a run, which keeps each run's private bus
    // short. It also means that a run's first note has its earliest start.
    std::stable_sort(jobs.begin(), jobs.end(), [](const NoteJob& a, const NoteJob& b) { return a.call.start < b.call.start; });
    double total = 0.0;
    for (const NoteJob& job : jobs) total += job.end - job.call.start;
    // hardware_concurrency() may return 0 when the count is unknown; the outer max turns that into
    // one thread.
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    // Less than 20 seconds of summed note length, or fewer than 16 notes, is rendered straight
    // into the shared bus, without threads or extra buffers.
    const size_t runs = total < 20.0 || jobs.size() < 16 ? 1 : cores;
    if (runs == 1) {
        for (const NoteJob& job : jobs) renderVoice(*job.layer, job.call, bus);
        return;
    }
    // Runs of about equal work.
    std::vector<size_t> bounds{0};
    double done = 0.0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        done += jobs[i].end - jobs[i].call.start;
        // bounds.size() is the number of the next cut. With 40 seconds of notes in 4 runs, the
        // cuts come after the notes that reach 10, 20 and 30 seconds. One note adds at most one
        // cut, however long it is.
        if (done >= total * static_cast<double>(bounds.size()) / static_cast<double>(runs) && bounds.size() < runs) bounds.push_back(i + 1);
    }
    bounds.push_back(jobs.size());

    struct Run {
        size_t first, last;
        double from = 0.0;
        std::unique_ptr<Bus> bus;
    };
    std::vector<Run> work;
    for (size_t r = 0; r + 1 < bounds.size(); ++r) {
        // The last cut can fall behind the final note, which leaves an empty run.
        if (bounds[r] == bounds[r + 1]) continue;
        Run run{bounds[r], bounds[r + 1], 0.0, nullptr};
        run.from = jobs[run.first].call.start;
        double to = run.from;
        for (size_t i = run.first; i < run.last; ++i) to = std::max(to, jobs[i].end);
        // Long enough for the note that ends last, which need not be the last one to start. The
        // two extra frames leave room for rounding the start and length to samples.
        const size_t frames = static_cast<size_t>(std::ceil((to - run.from) * bus.rate)) + 2;
        // The private bus does not loop even if the clip does. Tails run on in it, and the cursor
        // in the merge below does the wrapping.
        run.bus = std::make_unique<Bus>(frames, bus.channels, false, bus.rate);
        work.push_back(std::move(run));
    }
    std::vector<std::thread> threads;
    for (Run& run : work) {
        // The threads hold references into `work` and `jobs`, so neither vector may grow or be
        // reordered before the joins. Each thread writes to its own bus, so no lock is needed.
        threads.emplace_back([&jobs, &run] {
            for (size_t i = run.first; i < run.last; ++i) {
                VoiceCall call = jobs[i].call;
                call.start -= run.from;
                renderVoice(*jobs[i].layer, call, *run.bus);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const Run& run : work) {
        Cursor cursor(bus, std::llround(run.from * bus.rate));
        for (size_t i = 0; i < run.bus->frames && !cursor.done(); ++i, cursor.advance()) {
            if (cursor.before()) continue;
            const size_t at = cursor.at();
            bus.left[at] += run.bus->left[i];
            bus.right[at] += run.bus->right[i];
            bus.send[at] += run.bus->send[i];
        }
        bus.anySend = bus.anySend || run.bus->anySend;
    }
}

void renderScore(const ClipRecipe& recipe, Bus& bus) {
    const Score& score = recipe.score;
    const double secondsPerBeat = 60.0 / score.tempo;
    uint64_t noteIndex = 0;
    std::vector<NoteJob> jobs;
    for (const Track& track : score.tracks) {
        const auto found = std::find_if(score.instruments.begin(), score.instruments.end(),
                                        [&](const Instrument& s) { return s.name == track.instrument; });
        if (found == score.instruments.end()) continue;
        const Instrument& instrument = *found;
        std::vector<int> pattern;
        for (char ch : track.arpeggio) {
            // Each digit is an index by itself, so "12" means 1 and then 2. Other characters
            // merely separate.
            if (ch >= '0' && ch <= '9') pattern.push_back(ch - '0');
        }

        // Adds one job for each layer of the instrument. The jobs point to layers inside the
        // recipe, which must stay unchanged until renderNotes() has returned.
        auto play = [&](int key, double beat, double beats, float velocity) {
            for (const Layer& layer : instrument.layers) {
                VoiceCall call;
                call.start = beat * secondsPerBeat + layer.start;
                // At tempo 100 a beat lasts 0.6 seconds, so a one-beat note with gate 0.92 is held
                // for 0.552. A layer with its own duration ignores this, as a drum hit does.
                const double gate = beats * secondsPerBeat * instrument.gate;
                call.gate = layer.duration > 0.0f ? layer.duration : gate;
                // A hit has key -1 and takes the layer's own frequency; transposition and ratio
                // apply to pitched notes only.
                const double base = key < 0 ? layer.frequency : midiHz(key + track.transpose) * layer.ratio;
                call.frequency = base * std::exp2(layer.detune / 1200.0);
                call.gain = layer.gain * instrument.gain * velocity * track.velocity;
                call.pan = std::clamp(instrument.pan + layer.pan, -1.0f, 1.0f);
                call.reverb = std::clamp(instrument.reverb + layer.reverb, 0.0f, 1.0f);
                call.seed = Rng::derive(recipe.seed, 0x5C0E, noteIndex++);
                jobs.push_back({&layer, call, call.start + layerSeconds(layer, call.gate)});
            }
        };

        for (int bar : track.at) {
            for (int r = 0; r < track.repeat; ++r) {
                // Bars count from 1: in 4/4, bar 3 starts at beat 8. Repeats follow at the
                // pattern's own length, which need not be a whole number of bars.
                const double origin = (bar - 1) * double(score.beatsPerBar) + r * track.notes.beats;
                for (const NoteEvent& event : track.notes.events) {
                    if (event.keys.empty()) continue;
                    const double beat = origin + event.beat;
                    // Single notes and hits are played as written even when the track has an
                    // arpeggio, since there is no chord to break up.
                    if (pattern.empty() || event.keys.size() < 2) {
                        for (int key : event.keys) play(key, beat, event.beats, event.velocity);
                        continue;
                    }
                    // A chord of 4 beats with a step of 0.5 becomes 8 notes, and the pattern
                    // restarts when it runs out. A chord shorter than one step still gives one
                    // note.
                    const int steps = std::max(1, static_cast<int>(std::lround(event.beats / track.arpStep)));
                    const int size = static_cast<int>(event.keys.size());
                    for (int s = 0; s < steps; ++s) {
                        const int index = pattern[static_cast<size_t>(s) % pattern.size()];
                        // In a chord of three notes, index 3 is the first note 12 semitones up,
                        // and index 4 the second.
                        const int key = event.keys[static_cast<size_t>(index % size)] + 12 * (index / size);
                        play(key, beat + s * double(track.arpStep), track.arpStep, event.velocity);
                    }
                }
            }
        }
    }
    renderNotes(jobs, bus);
}

// A plain reverberator (eight damped combs into four all-passes per side), enough to put the
// instruments in a room.
class Reverb {
public:
    Reverb(const Room& room, double sr) {
        static constexpr int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr int kAllPasses[4] = {556, 441, 341, 225};
        static constexpr int kSpread = 23;
        // The delay lengths are sample counts for 44100 Hz; scaling them keeps the room's size the
        // same at other rates. The second side's lines are slightly longer, which makes the two
        // sides differ although they get the same input.
        const double scale = sr / 44100.0;
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 8; ++i) combs_[side][i].resize(static_cast<size_t>((kCombs[i] + side * kSpread) * scale));
            for (int i = 0; i < 4; ++i) allPasses_[side][i].resize(static_cast<size_t>((kAllPasses[i] + side * kSpread) * scale));
        }
        // Stays between 0.7 and 0.98. Below 1 the echoes die out; at 1 the room would ring for
        // ever.
        feedback_ = 0.7f + 0.28f * std::clamp(room.size, 0.0f, 1.0f);
        damp_ = 0.4f * std::clamp(room.damping, 0.0f, 1.0f);
        const float width = std::clamp(room.width, 0.0f, 1.0f);
        // Width 1 keeps the two sides apart, with weights 1 and 0. Width 0 mixes them half and
        // half, so both outputs are equal.
        wet1_ = 0.5f * (1.0f + width);
        wet2_ = 0.5f * (1.0f - width);
    }

    void process(float input, float& left, float& right) {
        // Eight combs are summed and each builds up through its feedback, so the input is turned
        // down well beforehand.
        const float in = input * 0.015f;
        float out[2] = {0.0f, 0.0f};
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 8; ++i) {
                auto& line = combs_[side][i];
                size_t& at = combAt_[side][i];
                const float y = line[at];
                // A one-pole low-pass inside the feedback loop: the highs lose a little on each
                // trip, so the tail grows darker as it fades.
                store_[side][i] = y * (1.0f - damp_) + store_[side][i] * damp_;
                line[at] = in + store_[side][i] * feedback_;
                if (++at >= line.size()) at = 0;
                out[side] += y;
            }
            for (int i = 0; i < 4; ++i) {
                auto& line = allPasses_[side][i];
                size_t& at = allPassAt_[side][i];
                const float buffered = line[at];
                // The all-passes work in series on the summed combs. They multiply the echoes into
                // a dense tail while colouring the sound little.
                const float y = buffered - out[side];
                line[at] = out[side] + buffered * 0.5f;
                if (++at >= line.size()) at = 0;
                out[side] = y;
            }
        }
        left = out[0] * wet1_ + out[1] * wet2_;
        right = out[1] * wet1_ + out[0] * wet2_;
    }

private:
    Samples combs_[2][8];
    Samples allPasses_[2][4];
    size_t combAt_[2][8] = {};
    size_t allPassAt_[2][4] = {};
    float store_[2][8] = {};
    float feedback_ = 0.84f, damp_ = 0.2f, wet1_ = 1.0f, wet2_ = 0.0f;
};

}  // namespace

PcmBuffer synthesize(const ClipRecipe& recipe) {
    PcmBuffer pcm;
    pcm.channels = recipe.channels;
    pcm.sampleRate = recipe.sampleRate;
    const double sr = recipe.sampleRate;
    const double seconds = recipe.length();
    // At least one frame, so the cursor's modulo and the later stages have something to work on
    // even for a clip of zero length.
    const size_t frames = static_cast<size_t>(std::max<long long>(1, std::llround(seconds * sr)));
    Bus bus(frames, recipe.channels, recipe.loop, sr);

    for (size_t i = 0; i < recipe.layers.size(); ++i) renderLayer(recipe.layers[i], i, recipe, seconds, bus);
    if (recipe.score.bars > 0) renderScore(recipe, bus);

    if (bus.anySend) {
        Reverb reverb(recipe.room, sr);
        const float wet = recipe.room.wet;
        // A loop's room is run twice, so the reverberation of its end is heard at its start: the
        // first pass only fills the room. The room's output goes straight into the mix, since a
        // minute of it in buffers of its own was the render's largest memory.
        if (recipe.loop) {
            float ignoredLeft = 0.0f, ignoredRight = 0.0f;
            for (size_t i = 0; i < frames; ++i) reverb.process(bus.send[i], ignoredLeft, ignoredRight);
        }
        for (size_t i = 0; i < frames; ++i) {
            float wetLeft = 0.0f, wetRight = 0.0f;
            reverb.process(bus.send[i], wetLeft, wetRight);
            if (bus.channels == 2) {
                bus.left[i] += wet * wetLeft;
                bus.right[i] += wet * wetRight;
            } else {
                bus.left[i] += wet * 0.5f * (wetLeft + wetRight);
            }
        }
    }
    // Swapping with an empty temporary frees the memory at once, where clear() would keep it. The
    // send must not be read after this point.
    Samples().swap(bus.send);

    // Sounds made of asymmetric pulses carry a little DC, which only wastes headroom.
    {
        // A high-pass at about 10 Hz, below hearing; at 44100 the pole is about 0.9986.
        const float pole = static_cast<float>(1.0 - kTwoPi * 10.0 / sr);
        for (Samples* channel : {&bus.left, &bus.right}) {
            float previousIn = 0.0f, previousOut = 0.0f;
            const int passes = recipe.loop ? 2 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                for (float& x : *channel) {
                    const float y = x - previousIn + pole * previousOut;
                    previousIn = x;
                    previousOut = y;
                    // Only the last pass writes. For a loop the first pass just settles the
                    // filter's state, and the second has to read the untouched input.
                    if (pass == passes - 1) x = y;
                }
            }
        }
    }

    // A clip that ends while something still rings would end on a step: it fades out instead.
    if (!recipe.loop) {
        // Up to 30 ms, but no more than a tenth of the clip, so a very short sound keeps its body.
        // The gain counts back from the end, where the last sample becomes 0.
        const size_t fade = std::min(frames / 10, static_cast<size_t>(0.03 * sr));
        for (size_t i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(fade);
            bus.left[frames - 1 - i] *= g;
            bus.right[frames - 1 - i] *= g;
        }
    }

    auto peakOf = [&] {
        float peak = 0.0f;
        for (size_t i = 0; i < frames; ++i) {
            peak = std::max(peak, std::abs(bus.left[i]));
            if (bus.channels == 2) peak = std::max(peak, std::abs(bus.right[i]));
        }
        return peak;
    };
    auto scale = [&](float by) {
        for (size_t i = 0; i < frames; ++i) {
            bus.left[i] *= by;
            bus.right[i] *= by;
        }
    };
    if (recipe.drive > 0.0f) {
        // Saturation is applied to a full-scale mix, so the drive means the same for any clip.
        if (const float peak = peakOf(); peak > 0.0f) scale(1.0f / peak);
        for (size_t i = 0; i < frames; ++i) {
            bus.left[i] = saturate(bus.left[i], recipe.drive);
            bus.right[i] = saturate(bus.right[i], recipe.drive);
        }
    }
    if (recipe.peak > 0.0f) {
        // A silent clip has no peak to scale by and stays silent.
        if (const float peak = peakOf(); peak > 0.0f) scale(recipe.peak / peak);
    }
    // After normalising, so that the fade takes nothing from the level of the rest of the clip.
    if (recipe.fadeOut > 0.0f && !recipe.loop) {
        const size_t fade = std::min(frames, static_cast<size_t>(std::llround(recipe.fadeOut * sr)));
        for (size_t i = 0; i < fade; ++i) {
            const double t = static_cast<double>(i) / static_cast<double>(fade);  // from the fade's end back
            // Halfway through the fade the gain is 0.5, and the curve is flat at both ends, so
            // neither its start nor its end is heard as a corner.
            const float g = static_cast<float>(t * t * (3.0 - 2.0 * t));
            bus.left[frames - 1 - i] *= g;
            bus.right[frames - 1 - i] *= g;
        }
    }

    pcm.samples.resize(frames * static_cast<size_t>(recipe.channels));
    for (size_t i = 0; i < frames; ++i) {
        if (recipe.channels == 2) {
            // Interleaved as left, right. The clamp matters when `peak` is 0 and a loud mix was
            // not levelled: whatever exceeds full scale is cut off there.
            pcm.samples[2 * i] = std::clamp(bus.left[i], -1.0f, 1.0f);
            pcm.samples[2 * i + 1] = std::clamp(bus.right[i], -1.0f, 1.0f);
        } else {
            pcm.samples[i] = std::clamp(bus.left[i], -1.0f, 1.0f);
        }
    }
    return pcm;
}

}  // namespace platform
