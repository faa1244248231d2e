#pragma once
// How a clip is made, as content: our sounds are synthesised from these descriptions instead of
// being shipped as recordings. A recipe is a list of layers (a voice with an envelope, a rotor,
// wind, debris crackle) and optionally a score (instruments and note tracks), mixed, given some
// room, and normalised to a peak level.
//
// A looping recipe is rendered so that its end runs into its start without a seam: note tails
// wrap around to the beginning, noise and filters are run over the loop twice so their state at
// the end is the state at the start, and periodic parts are rounded to whole cycles per loop.
//
//   {"asset": "AudioClip", "fields": {"recipe": {
//       "seconds": 0.12, "peak": 0.8,
//       "layers": [{"wave": "Sine", "frequency": 1800, "frequencyEnd": 1200, "duration": 0.02,
//                   "attack": 0.001, "decay": 0.015, "sustain": 0}]}}}
//
// Every field has a default, so a layer only names what it changes. Units: seconds, hertz,
// cents for detune and vibrato, linear gains; pan from -1 (left) to 1 (right).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Fields.h"

namespace platform {

enum class Waveform { Sine, Triangle, Square, Saw, Noise, PinkNoise, BrownNoise };
enum class FilterType { None, LowPass, HighPass, BandPass };
enum class LayerKind { Voice, Rotor, Wind, Crackle };

template <>
struct EnumNames<Waveform> {
    static constexpr std::array<std::string_view, 7> names{"Sine", "Triangle", "Square", "Saw", "Noise", "PinkNoise", "BrownNoise"};
};
template <>
struct EnumNames<FilterType> {
    static constexpr std::array<std::string_view, 4> names{"None", "LowPass", "HighPass", "BandPass"};
};
template <>
struct EnumNames<LayerKind> {
    static constexpr std::array<std::string_view, 4> names{"Voice", "Rotor", "Wind", "Crackle"};
};

// A helicopter rotor heard from the cabin: blade passes as low thumps with a slap, a noisy
// body that swells with each pass, the tail rotor's buzz and the turbine's whine. Rates are
// rounded so that a whole number of passes (and of whine cycles) fits the clip.
struct RotorRecipe {
    float bladeRate = 18.0f;        // blade passes per second
    int blades = 2;                 // every blades-th pass is a little louder (one turn of the rotor)
    float accent = 0.15f;           // how much quieter the other passes are, 0..1
    float jitter = 0.02f;           // timing wander of a pass, as a fraction of the period
    float variation = 0.12f;        // loudness wander of a pass, 0..1
    float thump = 1.0f;             // the low pressure pulse of a pass
    float thumpFrequency = 72.0f;
    float thumpDecay = 0.022f;
    float slap = 0.35f;             // the blade slap: a short band of noise
    float slapFrequency = 900.0f;
    float slapDecay = 0.006f;
    float body = 0.35f;             // air noise under the rotor, swelling with each pass
    float bodyCutoff = 520.0f;
    float bodyModulation = 0.7f;    // 0: steady noise, 1: noise only during passes
    float tail = 0.12f;             // tail rotor buzz
    float tailRate = 92.0f;
    float tailFrequency = 380.0f;
    float whine = 0.05f;            // turbine whine
    float whineFrequency = 2900.0f;
    float whineWobble = 6.0f;       // cents

    static void reflectRecord(RecordBuilder<RotorRecipe>& b);
};

// Wind: noise in three bands whose loudness and colour follow slow gusts.
struct WindRecipe {
    float gustRate = 0.18f;         // gusts per second
    float gustDepth = 0.6f;         // 0: steady, 1: gusts from calm to full
    float rumble = 0.8f;            // low band
    float rumbleCutoff = 320.0f;
    float whistle = 0.35f;          // narrow band that rises with a gust
    float whistleLow = 600.0f;
    float whistleHigh = 1500.0f;
    float whistleResonance = 5.0f;
    float hiss = 0.12f;             // high band, centred on hissCutoff
    float hissCutoff = 3500.0f;

    static void reflectRecord(RecordBuilder<WindRecipe>& b);
};

// Debris: short grains of band-limited noise, dense at first and thinning out.
struct CrackleRecipe {
    float density = 120.0f;         // grains per second at the start
    float densityDecay = 0.4f;      // seconds for the density to fall to about a third
    float lowFrequency = 800.0f;    // band centre range of a grain
    float highFrequency = 6000.0f;
    float grainLength = 0.008f;
    float spread = 0.8f;            // random pan width

    static void reflectRecord(RecordBuilder<CrackleRecipe>& b);
};

struct Layer {
    LayerKind kind = LayerKind::Voice;
    float start = 0.0f;
    float duration = 0.0f;          // 0: to the end of the clip (for a score note: the note's length)
    float gain = 1.0f;
    float pan = 0.0f;
    float reverb = 0.0f;            // send to the room, 0..1
    int repeat = 1;                 // the layer played this many times ...
    float every = 0.0f;             // ... this many seconds apart
    // Envelope: linear attack, hold, exponential decay towards sustain (time constant), and an
    // exponential release after the duration. decay 0 holds the full level.
    float attack = 0.002f;
    float hold = 0.0f;
    float decay = 0.0f;
    float sustain = 1.0f;
    float release = 0.01f;
    // Voice: an oscillator or a noise source.
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f;
    float frequencyEnd = 0.0f;      // 0: no glide
    float glide = 0.0f;             // seconds of the glide; 0: over the duration
    float ratio = 1.0f;             // in a score: frequency = note × ratio (frequency is then unused)
    float detune = 0.0f;            // cents
    float pulseWidth = 0.5f;        // Square
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;      // cents
    float vibratoDelay = 0.0f;      // seconds before vibrato fades in
    float fmRatio = 0.0f;           // 0: no frequency modulation; else modulator = frequency × fmRatio
    float fmIndex = 0.0f;
    float fmDecay = 0.0f;           // time constant of the modulation depth; 0: constant
    FilterType filter = FilterType::None;
    float cutoff = 2000.0f;
    float cutoffEnd = 0.0f;         // 0: fixed
    float sweep = 0.0f;             // seconds of the cutoff sweep; 0: over the duration
    float resonance = 0.707f;       // the filter's Q
    float drive = 0.0f;             // soft saturation, 0 (clean) and up
    RotorRecipe rotor;
    WindRecipe wind;
    CrackleRecipe crackle;

    static void reflectRecord(RecordBuilder<Layer>& b);
};

// Notes of one track, written as text: "E5:0.5 C#5:1@0.8 D4+F#4+A4:4 r:1 x:0.5".
// NAME:BEATS plays a note (C..B, # or b, octave: A4 is 440 Hz), NAME+NAME+... a chord, r a rest,
// x a hit of an unpitched instrument (drums use their layers' own frequencies); @V scales the
// loudness. Parsed when the content is read, so a typo is an error naming the track.
struct NoteEvent {
    double beat = 0.0;              // from the start of the pattern
    double beats = 1.0;
    std::vector<int> keys;          // MIDI key numbers; empty for a rest, {-1} for a hit
    float velocity = 1.0f;
};

struct NoteList {
    std::string text;
    std::vector<NoteEvent> events;
    double beats = 0.0;             // length of the pattern
};

struct Instrument {
    std::string name;
    std::vector<Layer> layers;
    float gain = 1.0f;
    float pan = 0.0f;
    float reverb = 0.0f;
    float gate = 0.92f;             // how much of a note's length a note-length layer sounds

    static void reflectRecord(RecordBuilder<Instrument>& b);
};

struct Track {
    std::string instrument;
    NoteList notes;
    std::vector<int> at{1};         // bars (from 1) at which the pattern starts
    int repeat = 1;                 // back-to-back repeats at each start
    int transpose = 0;              // semitones
    float velocity = 1.0f;
    // Breaks each chord into single notes: indexes into the chord from its lowest note; an index
    // past the top comes back an octave higher. "0 1 2 3 2 1" with arpStep 0.5 is an eighth-note
    // up-and-down figure.
    std::string arpeggio;
    float arpStep = 0.5f;           // beats per arpeggio note

    static void reflectRecord(RecordBuilder<Track>& b);
};

struct Score {
    float tempo = 100.0f;           // beats per minute
    int beatsPerBar = 4;
    int bars = 0;                   // 0: no score
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;

    double seconds() const { return bars * beatsPerBar * 60.0 / tempo; }
};

struct Room {
    float size = 0.6f;              // 0..1
    float damping = 0.4f;           // 0..1: how fast the high end dies away
    float width = 1.0f;             // 0..1
    float wet = 1.0f;               // level of the room against the sends

    static void reflectRecord(RecordBuilder<Room>& b);
};

struct ClipRecipe {
    int sampleRate = 44100;
    int channels = 1;
    float seconds = 0.0f;           // 0: as long as the score, or as the layers ring
    bool loop = false;
    uint32_t seed = 1;
    float peak = 0.9f;              // normalised to this peak; 0 leaves the level as mixed
    float drive = 0.0f;             // soft saturation of the whole mix before normalising
    // The clip's last seconds fade to silence along an S-curve (slow, faster, slow), the way a
    // picture fades to black; 0: only the short fade that keeps an ending from clicking.
    float fadeOut = 0.0f;
    std::vector<Layer> layers;
    Score score;
    Room room;

    bool empty() const { return layers.empty() && score.bars == 0; }
    // Length of the clip in seconds, known without rendering it.
    double length() const;
};

// Readers with the checks a field-by-field record cannot make (note text, instrument names).
template <>
struct FieldCodec<NoteList> {
    static void read(ContentValue v, NoteList* out, LoadContext& c);
};
template <>
struct FieldCodec<Score> {
    static void read(ContentValue v, Score* out, LoadContext& c);
};
template <>
struct FieldCodec<ClipRecipe> {
    static void read(ContentValue v, ClipRecipe* out, LoadContext& c);
};

// Parses note text; false with a message naming the bad token.
bool parseNotes(std::string_view text, NoteList& out, std::string& error);

// How long a layer sounds when its gate is open for `gate` seconds (its duration, or the
// note's): until its decay or its release has fallen to -60 dB.
double layerSeconds(const Layer& layer, double gate);

}  // namespace platform
