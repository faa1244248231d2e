/*
 * Reads clip recipes and scores from content, checks them and works out how long a clip lasts; no
 * sound is made here. Each codec fills a local object through a table of named fields, tests the
 * values against each other, and hands the result over only when all tests pass, so a failed read
 * leaves the target alone. Note text goes through its own small parser on the way. The length
 * comes from the recipe, its score or its layers, and the recipe codec uses it to refuse endless
 * or overlong clips.
 */
#include "platform/audio/AudioRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// A level that has fallen by this many time constants is 45 dB down: lost under the rest of a
// mix, and below what a phone's speaker gives back.
constexpr double kTailConstants = 5.2;

// Matches each member of the content object to a described field by name. Fields that content
// leaves out keep the value `out` already had, so defaults come from the record itself. An unknown
// key is an error, which catches misspelled names.
template <class R>
void readFields(const RecordBuilder<R>& description, ContentValue v, R* out, LoadContext& c) {
    if (!v.isObject()) detail::wrongType(c, "an object of field values", v);
    const std::string base = c.pointer;
    for (const ContentMember& member : v.members()) {
        c.pointer = base + "/" + member.key;
        const auto& fields = description.fields_;
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == member.key; });
        if (it == fields.end()) c.fail("no field \"" + member.key + "\" here");
        it->read(out, member.value, c);
    }
    // The pointer is shared by all nested reads, so it is put back for the caller. On a failure it
    // stays at the member concerned.
    c.pointer = base;
}

// Moves the pointer before failing, so the error names the right place: base "/layers/0" with key
// "gain" gives "/layers/0/gain". An empty key blames the object at `base` as a whole.
void failAt(LoadContext& c, const std::string& base, const std::string& key, const std::string& message) {
    c.pointer = base + (key.empty() ? "" : "/" + key);
    c.fail(message);
}

void describeScore(RecordBuilder<Score>& b) {
    b.field("tempo", &Score::tempo).field("beatsPerBar", &Score::beatsPerBar).field("bars", &Score::bars);
    b.field("instruments", &Score::instruments).field("tracks", &Score::tracks);
}

void describeRecipe(RecordBuilder<ClipRecipe>& b) {
    b.field("sampleRate", &ClipRecipe::sampleRate).field("channels", &ClipRecipe::channels);
    b.field("seconds", &ClipRecipe::seconds).field("loop", &ClipRecipe::loop).field("seed", &ClipRecipe::seed);
    b.field("peak", &ClipRecipe::peak).field("drive", &ClipRecipe::drive).field("layers", &ClipRecipe::layers);
    b.field("score", &ClipRecipe::score).field("room", &ClipRecipe::room).field("fadeOut", &ClipRecipe::fadeOut);
}

// These kinds have no end of their own, whatever their envelope says; ClipRecipe::length() needs a
// duration or a clip length for them.
bool isContinuous(LayerKind kind) { return kind == LayerKind::Rotor || kind == LayerKind::Wind; }

// Shared by a clip's own layers and those of a score's instruments; `at` is the layer's place in
// the content. The conditions state what is allowed, so a NaN in a tested value fails them as
// well.
void checkLayer(const Layer& layer, LoadContext& c, const std::string& at) {
    auto need = [&](bool ok, const char* key, const std::string& message) {
        if (!ok) failAt(c, at, key, message);
    };
    need(layer.gain >= 0.0f, "gain", "a gain cannot be negative");
    need(layer.pan >= -1.0f && layer.pan <= 1.0f, "pan", "pan runs from -1 to 1");
    need(layer.repeat >= 1, "repeat", "repeat must be 1 or more");
    // The spacing matters only between repeats, so a layer played once may leave it at 0.
    need(layer.repeat == 1 || layer.every > 0.0f, "every", "a repeated layer needs a spacing greater than 0");
    // One test covers the four times, and the error points at "attack" whichever of them is
    // negative.
    need(layer.attack >= 0.0f && layer.hold >= 0.0f && layer.decay >= 0.0f && layer.release >= 0.0f, "attack",
         "envelope times cannot be negative");
    need(layer.sustain >= 0.0f && layer.sustain <= 1.0f, "sustain", "sustain runs from 0 to 1");
    // The end value may be 0 where the start may not; the same goes for cutoffEnd below.
    need(layer.frequency > 0.0f && layer.frequencyEnd >= 0.0f, "frequency", "frequencies must be greater than 0");
    need(layer.ratio > 0.0f, "ratio", "a ratio must be greater than 0");
    need(layer.pulseWidth > 0.0f && layer.pulseWidth < 1.0f, "pulseWidth", "a pulse width lies between 0 and 1");
    need(layer.cutoff > 0.0f && layer.cutoffEnd >= 0.0f, "cutoff", "a cutoff must be greater than 0");
    need(layer.resonance > 0.05f, "resonance", "resonance must be greater than 0.05");
    // Only the block belonging to the layer's kind is tested. A layer of another kind can carry
    // rotor values that would fail here.
    if (layer.kind == LayerKind::Rotor) {
        const RotorRecipe& r = layer.rotor;
        need(r.bladeRate > 0.5f && r.blades >= 1 && r.tailRate > 0.0f && r.whineFrequency > 0.0f &&
                 r.thumpFrequency > 0.0f && r.slapFrequency > 0.0f && r.bodyCutoff > 0.0f && r.tailFrequency > 0.0f &&
                 r.thumpDecay > 0.0f && r.slapDecay > 0.0f,
             "rotor", "rotor rates, frequencies and decays must be greater than 0");
    }
    if (layer.kind == LayerKind::Wind) {
        const WindRecipe& w = layer.wind;
        // whistleHigh may equal whistleLow, which leaves a band of no width; the crackle band
        // below allows the same.
        need(w.gustRate > 0.0f && w.rumbleCutoff > 0.0f && w.whistleLow > 0.0f && w.whistleHigh >= w.whistleLow &&
                 w.hissCutoff > 0.0f && w.whistleResonance > 0.05f,
             "wind", "wind rates and frequencies must be greater than 0, and whistleHigh at least whistleLow");
    }
    if (layer.kind == LayerKind::Crackle) {
        const CrackleRecipe& k = layer.crackle;
        need(k.density > 0.0f && k.densityDecay > 0.0f && k.lowFrequency > 0.0f && k.highFrequency >= k.lowFrequency &&
                 k.grainLength > 0.0f,
             "crackle", "crackle density, decay, band and grain length must be greater than 0");
    }
}

// False for a NaN as well as for infinity, which length() returns when a layer has no end.
bool isFinite(double seconds) { return seconds < std::numeric_limits<double>::infinity(); }

}  // namespace

void RotorRecipe::reflectRecord(RecordBuilder<RotorRecipe>& b) {
    b.field("bladeRate", &RotorRecipe::bladeRate).field("blades", &RotorRecipe::blades).field("accent", &RotorRecipe::accent);
    b.field("jitter", &RotorRecipe::jitter).field("variation", &RotorRecipe::variation);
    b.field("thump", &RotorRecipe::thump).field("thumpFrequency", &RotorRecipe::thumpFrequency);
    b.field("thumpDecay", &RotorRecipe::thumpDecay).field("slap", &RotorRecipe::slap);
    b.field("slapFrequency", &RotorRecipe::slapFrequency).field("slapDecay", &RotorRecipe::slapDecay);
    b.field("body", &RotorRecipe::body).field("bodyCutoff", &RotorRecipe::bodyCutoff);
    b.field("bodyModulation", &RotorRecipe::bodyModulation).field("tail", &RotorRecipe::tail);
    b.field("tailRate", &RotorRecipe::tailRate).field("tailFrequency", &RotorRecipe::tailFrequency);
    b.field("whine", &RotorRecipe::whine).field("whineFrequency", &RotorRecipe::whineFrequency);
    b.field("whineWobble", &RotorRecipe::whineWobble);
}

void WindRecipe::reflectRecord(RecordBuilder<WindRecipe>& b) {
    b.field("gustRate", &WindRecipe::gustRate).field("gustDepth", &WindRecipe::gustDepth);
    b.field("rumble", &WindRecipe::rumble).field("rumbleCutoff", &WindRecipe::rumbleCutoff);
    b.field("whistle", &WindRecipe::whistle).field("whistleLow", &WindRecipe::whistleLow);
    b.field("whistleHigh", &WindRecipe::whistleHigh).field("whistleResonance", &WindRecipe::whistleResonance);
    b.field("hiss", &WindRecipe::hiss).field("hissCutoff", &WindRecipe::hissCutoff);
}

void CrackleRecipe::reflectRecord(RecordBuilder<CrackleRecipe>& b) {
    b.field("density", &CrackleRecipe::density).field("densityDecay", &CrackleRecipe::densityDecay);
    b.field("lowFrequency", &CrackleRecipe::lowFrequency).field("highFrequency", &CrackleRecipe::highFrequency);
    b.field("grainLength", &CrackleRecipe::grainLength).field("spread", &CrackleRecipe::spread);
}

// The rotor, wind and crackle records are fields of every layer, whatever its kind; checkLayer
// looks at the one the kind selects.
void Layer::reflectRecord(RecordBuilder<Layer>& b) {
    b.field("kind", &Layer::kind).field("start", &Layer::start).field("duration", &Layer::duration);
    b.field("gain", &Layer::gain).field("pan", &Layer::pan).field("reverb", &Layer::reverb);
    b.field("repeat", &Layer::repeat).field("every", &Layer::every);
    b.field("attack", &Layer::attack).field("hold", &Layer::hold).field("decay", &Layer::decay);
    b.field("sustain", &Layer::sustain).field("release", &Layer::release);
    b.field("wave", &Layer::wave).field("frequency", &Layer::frequency).field("frequencyEnd", &Layer::frequencyEnd);
    b.field("glide", &Layer::glide).field("ratio", &Layer::ratio).field("detune", &Layer::detune);
    b.field("pulseWidth", &Layer::pulseWidth).field("vibratoRate", &Layer::vibratoRate);
    b.field("vibratoDepth", &Layer::vibratoDepth).field("vibratoDelay", &Layer::vibratoDelay);
    b.field("fmRatio", &Layer::fmRatio).field("fmIndex", &Layer::fmIndex).field("fmDecay", &Layer::fmDecay);
    b.field("filter", &Layer::filter).field("cutoff", &Layer::cutoff).field("cutoffEnd", &Layer::cutoffEnd);
    b.field("sweep", &Layer::sweep).field("resonance", &Layer::resonance).field("drive", &Layer::drive);
    b.field("rotor", &Layer::rotor).field("wind", &Layer::wind).field("crackle", &Layer::crackle);
}

void Instrument::reflectRecord(RecordBuilder<Instrument>& b) {
    b.field("name", &Instrument::name).field("layers", &Instrument::layers).field("gain", &Instrument::gain);
    b.field("pan", &Instrument::pan).field("reverb", &Instrument::reverb).field("gate", &Instrument::gate);
}

void Track::reflectRecord(RecordBuilder<Track>& b) {
    b.field("instrument", &Track::instrument).field("notes", &Track::notes).field("at", &Track::at);
    b.field("repeat", &Track::repeat).field("transpose", &Track::transpose).field("velocity", &Track::velocity);
    b.field("arpeggio", &Track::arpeggio).field("arpStep", &Track::arpStep);
}

void Room::reflectRecord(RecordBuilder<Room>& b) {
    b.field("size", &Room::size).field("damping", &Room::damping).field("width", &Room::width).field("wet", &Room::wet);
}

double layerSeconds(const Layer& layer, double gate) {
    const double held = gate + kTailConstants * layer.release;
    if (layer.sustain == 0.0f && layer.decay > 0.0f) {
        return std::min(held, double(layer.attack) + layer.hold + kTailConstants * layer.decay);
    }
    return held;
}

// An explicit length wins, then a score with bars, and only then the layers. With either of the
// first two, layers ringing on longer do not extend the clip.
double ClipRecipe::length() const {
    if (seconds > 0.0f) return seconds;
    if (score.bars > 0) return score.seconds();
    double end = 0.0;
    for (const Layer& layer : layers) {
        double ring;
        if (layer.duration > 0.0f) {
            // A duration acts as the gate, so even a continuous layer gets an end from it.
            ring = layerSeconds(layer, layer.duration);
        } else if (!isContinuous(layer.kind) && layer.sustain == 0.0f && layer.decay > 0.0f) {
            // With no duration the gate never closes. The infinite gate makes the held end
            // infinite too, and the min in layerSeconds then picks the end of the decay.
            ring = layerSeconds(layer, std::numeric_limits<double>::infinity());
        } else {
            // One endless layer makes the whole clip endless, so the remaining layers need not be
            // looked at.
            return std::numeric_limits<double>::infinity();
        }
        // The last repeat starts (repeat - 1) spacings after the first. Start 0.5, repeat 4, every
        // 0.25 and a ring of 1.05 end at 0.5 + 0.75 + 1.05 = 2.3.
        end = std::max(end, layer.start + (layer.repeat - 1) * double(layer.every) + ring);
    }
    return end;
}

// Reads tokens of the form NAME:BEATS or NAME:BEATS@LOUDNESS, split by white space and played one
// after the other. "C4:1 r:0.5 E4:2" gives events at beats 0, 1 and 1.5 and a total of 3.5. Empty
// text is valid and has no events. On false, `out` holds the notes before the bad one, so callers
// should drop it.
bool parseNotes(std::string_view text, NoteList& out, std::string& error) {
    out.events.clear();
    out.beats = 0.0;
    size_t pos = 0;
    int index = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        const std::string token(text.substr(pos, end - pos));
        pos = end;
        // Counted from 1, for the error message only.
        ++index;
        auto bad = [&](const std::string& why) {
            error = "note " + std::to_string(index) + " \"" + token + "\": " + why;
            return false;
        };

        const size_t colon = token.find(':');
        if (colon == std::string::npos) return bad("expected NAME:BEATS");
        std::string pitch = token.substr(0, colon);
        std::string rest = token.substr(colon + 1);
        float velocity = 1.0f;
        if (const size_t at = rest.find('@'); at != std::string::npos) {
            char* stop = nullptr;
            velocity = std::strtof(rest.c_str() + at + 1, &stop);
            // strtof stops where the number ends: at the very start if there was none, or before
            // the terminator if something follows it. Both are refused, and the length in beats is
            // tested the same way.
            if (stop == rest.c_str() + at + 1 || *stop != '\0' || velocity < 0.0f) return bad("bad loudness after @");
            // Cuts the loudness off, so that the length parsed below must fill what is left.
            rest = rest.substr(0, at);
        }
        char* stop = nullptr;
        const double beats = std::strtod(rest.c_str(), &stop);
        if (stop == rest.c_str() || *stop != '\0' || !(beats > 0.0)) return bad("the length in beats must be a number greater than 0");

        NoteEvent event;
        event.beat = out.beats;
        event.beats = beats;
        event.velocity = velocity;
        // "x" stores the single key -1 in place of a pitch. "r" is a rest: it matches neither
        // branch, so its event has no keys but still takes up its beats.
        if (pitch == "x") {
            event.keys = {-1};
        } else if (pitch != "r") {
            size_t start = 0;
            // `<=` gives an empty name its turn, so "C4+" and a missing pitch reach the size test
            // below and fail. After the last name, start is size() + 1 and the loop ends.
            while (start <= pitch.size()) {
                size_t plus = pitch.find('+', start);
                if (plus == std::string::npos) plus = pitch.size();
                const std::string name = pitch.substr(start, plus - start);
                static constexpr int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
                if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return bad("expected a note like C4, F#3 or Bb2");
                // Semitones above C, as octaves start at C; the table itself is ordered from A so
                // the letter can index it.
                int key = kSteps[name[0] - 'A'];
                size_t i = 1;
                while (i < name.size() && (name[i] == '#' || name[i] == 'b')) key += name[i++] == '#' ? 1 : -1;
                if (i >= name.size()) return bad("the note has no octave");
                char* octaveEnd = nullptr;
                const long octave = std::strtol(name.c_str() + i, &octaveEnd, 10);
                if (*octaveEnd != '\0' || octave < 0 || octave > 9) return bad("the octave must be 0 to 9");
                // MIDI numbering, where C4 is 60: F#3 is 5 + 1 + 12 * 4 = 54 and Bb2 is 11 - 1 +
                // 12 * 3 = 46. Sharps and flats may cross the octave, so Cb4 and B3 are both 59.
                event.keys.push_back(key + 12 * (static_cast<int>(octave) + 1));
                start = plus + 1;
            }
            // Chords are stored lowest key first, however they were written: E4+C4 becomes 60, 64.
            std::sort(event.keys.begin(), event.keys.end());
        }
        out.events.push_back(std::move(event));
        out.beats += beats;
    }
    return true;
}

void FieldCodec<NoteList>::read(ContentValue v, NoteList* out, LoadContext& c) {
    if (!v.isString()) detail::wrongType(c, "note text", v);
    NoteList parsed;
    parsed.text = v.asString();
    std::string error;
    // The text handed in is a view of parsed.text while `parsed` is also the output. That works
    // because parseNotes resets only events and beats; if it touched `text`, it would pull the
    // input from under itself.
    if (!parseNotes(parsed.text, parsed, error)) c.fail(error);
    if (out) *out = std::move(parsed);
}

void FieldCodec<Score>::read(ContentValue v, Score* out, LoadContext& c) {
    // Built at the first read and shared by later ones, since the table does not depend on the
    // content.
    static const RecordBuilder<Score> description = [] {
        RecordBuilder<Score> b;
        describeScore(b);
        return b;
    }();
    // Read into a local copy even when only checking: the checks below need the values.
    Score score;
    const std::string base = c.pointer;
    readFields(description, v, &score, c);
    if (!(score.tempo > 0.0f)) failAt(c, base, "tempo", "the tempo must be greater than 0");
    if (score.beatsPerBar < 1) failAt(c, base, "beatsPerBar", "a bar has at least one beat");
    if (score.bars < 0) failAt(c, base, "bars", "the number of bars cannot be negative");
    for (size_t i = 0; i < score.instruments.size(); ++i) {
        const Instrument& instrument = score.instruments[i];
        const std::string at = base + "/instruments/" + std::to_string(i);
        if (instrument.name.empty()) failAt(c, at, "name", "an instrument needs a name");
        for (size_t k = 0; k < i; ++k) {
            // Tracks find their instrument by name, so a repeated name would be ambiguous.
            if (score.instruments[k].name == instrument.name) failAt(c, at, "name", "a second instrument \"" + instrument.name + "\"");
        }
        if (instrument.layers.empty()) failAt(c, at, "layers", "an instrument needs at least one layer");
        for (size_t k = 0; k < instrument.layers.size(); ++k) {
            // Runs ahead of the kind test, so a bad value in a layer is reported before its kind.
            checkLayer(instrument.layers[k], c, at + "/layers/" + std::to_string(k));
            if (instrument.layers[k].kind != LayerKind::Voice)
                failAt(c, at + "/layers/" + std::to_string(k), "kind", "an instrument plays Voice layers only");
        }
    }
    for (size_t i = 0; i < score.tracks.size(); ++i) {
        const Track& track = score.tracks[i];
        const std::string at = base + "/tracks/" + std::to_string(i);
        const bool known = std::any_of(score.instruments.begin(), score.instruments.end(),
                                       [&](const Instrument& s) { return s.name == track.instrument; });
        if (!known) failAt(c, at, "instrument", "no instrument \"" + track.instrument + "\" in this score");
        if (track.repeat < 1) failAt(c, at, "repeat", "repeat must be 1 or more");
        for (int bar : track.at) {
            // Bars are counted from 1. A score with 0 bars still accepts bar 1, through the max.
            if (bar < 1 || bar > std::max(score.bars, 1)) failAt(c, at, "at", "bar " + std::to_string(bar) + " is outside the score");
        }
        if (!(track.arpStep > 0.0f)) failAt(c, at, "arpStep", "the arpeggio step must be greater than 0");
        std::string_view pattern = track.arpeggio;
        for (char ch : pattern) {
            // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte
            // can be. An empty pattern passes, and the indexes are not compared with the size of
            // any chord here.
            if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != ' ')
                failAt(c, at, "arpeggio", "an arpeggio is a list of chord indexes such as \"0 1 2 1\"");
        }
    }
    c.pointer = base;
    if (out) *out = std::move(score);
}

void FieldCodec<ClipRecipe>::read(ContentValue v, ClipRecipe* out, LoadContext& c) {
    static const RecordBuilder<ClipRecipe> description = [] {
        RecordBuilder<ClipRecipe> b;
        describeRecipe(b);
        return b;
    }();
    // Filled even when `out` is null, because the tests below compare fields with one another.
    ClipRecipe recipe;
    const std::string base = c.pointer;
    readFields(description, v, &recipe, c);
    if (recipe.channels != 1 && recipe.channels != 2) failAt(c, base, "channels", "a clip has 1 or 2 channels");
    if (recipe.sampleRate < 8000 || recipe.sampleRate > 96000)
        failAt(c, base, "sampleRate", "the sample rate must be 8000 to 96000");
    if (recipe.peak < 0.0f || recipe.peak > 1.0f) failAt(c, base, "peak", "the peak level runs from 0 to 1");
    if (recipe.seconds < 0.0f) failAt(c, base, "seconds", "a length cannot be negative");
    if (recipe.empty()) failAt(c, base, "", "a recipe needs layers or a score");
    if (recipe.fadeOut < 0.0f) failAt(c, base, "fadeOut", "a fade cannot be negative");
    if (recipe.fadeOut > 0.0f && recipe.loop) failAt(c, base, "fadeOut", "a loop has no end to fade out");
    // length() may come from the score or the layers, so the fade is limited even when `seconds`
    // is not given: a fade of 3 on layers ending at 2.3 is refused.
    if (isFinite(recipe.length()) && recipe.fadeOut > recipe.length())
        failAt(c, base, "fadeOut", "the fade is longer than the clip");
    for (size_t i = 0; i < recipe.layers.size(); ++i) checkLayer(recipe.layers[i], c, base + "/layers/" + std::to_string(i));
    // Only reached with an infinite length if neither `seconds` nor a score's bars settled it,
    // which is why the message asks for a clip length or a layer duration.
    if (!isFinite(recipe.length()))
        failAt(c, base, "seconds", "some layer sounds forever: give the clip a length in seconds, or the layer a duration");
    // Exactly 600 seconds still passes.
    if (recipe.length() > 600.0) failAt(c, base, "seconds", "a clip of more than ten minutes is surely a mistake");
    c.pointer = base;
    if (out) *out = std::move(recipe);
}

}  // namespace platform
