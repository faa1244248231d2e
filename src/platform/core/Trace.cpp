/*
 * Turns trace records into JSON lines: helper functions write numbers and text, TraceRecord
 * appends fields, and Trace stamps and writes the finished line. A record passes through begin(),
 * which leaves the object open, then add() for its fields, then the closing brace and finish().
 * Samples take the same path and gather their fields from registered sources. The attached trace
 * is one atomic pointer, and the source list belongs to no single trace, so sources can register
 * before one exists.
 */
#include "platform/core/Trace.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {
namespace {

std::atomic<Trace*> attached{nullptr};

// The pointers are not owned. While a sample walks the list, a removal only blanks its entry and
// sets `holes`; erasing would shift the entries under the loop's index.
struct Sources {
    std::vector<TraceSampleSource*> list;
    bool walking = false;
    bool holes = false;
};

Sources& sources() {
    static Sources instance;
    return instance;
}

template <class Integer>
void appendInt(std::string& out, Integer value) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so it fits. to_chars
    // adds no terminator, hence the append up to result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Six decimals, whatever the locale; -0.000000 is written as 0.000000 so that a value that
// wobbles around zero does not make two otherwise equal traces differ. JSON has no NaN or
// infinity, so those are null.
void appendFloat(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[128];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    // A very large double can need over 300 digits in fixed form and overflow the buffer; it is
    // then written with nine significant digits, such as 1e+200.
    if (result.ec != std::errc()) result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    const char* begin = buffer;
    const char* end = result.ptr;
    // Only a minus in front of nothing but zeros is dropped: -0.0000001 becomes "-0.000000" and
    // then "0.000000", while -0.5 keeps its sign.
    if (*begin == '-' && std::all_of(begin + 1, end, [](char c) { return c == '0' || c == '.'; })) ++begin;
    out.append(begin, end);
}

// The length of the valid UTF-8 sequence at `at`, or 0 when the bytes there are not one.
size_t utf8SequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    uint32_t codePoint = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, which is
    // why the overlong test below has no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, codePoint = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, codePoint = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, codePoint = lead & 0x07u;
    else return 0;
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        // Each following byte adds six bits. For E2 82 AC the lead gives 2, then 2*64+2 = 130,
        // then 130*64+44 = 8364, which is U+20AC.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lead F4 can still pass the last code point: F4 90 80 80 decodes to 0x110000 and is
    // refused.
    return overlong || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

// A JSON string. Bytes that are not UTF-8 (a file name from an odd file system) become U+FFFD,
// so every line stays valid JSON.
void appendString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = utf8SequenceLength(text, i);
            if (length == 0) {
                out += "\\ufffd";
                // One bad byte is skipped, not the length its lead claimed, so a valid character
                // right after it is still read.
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

}  // namespace

// The leading comma is right for every field, because begin() has already written keys in front of
// it. Duplicate keys are not checked, so callers and sample sources have to keep their names
// apart.
TraceRecord& TraceRecord::add(std::string_view key, const TraceValue& value) {
    line_ += ',';
    appendString(line_, key);
    line_ += ':';
    switch (value.kind_) {
        case TraceValue::Kind::Null: line_ += "null"; break;
        case TraceValue::Kind::Bool: line_ += value.int_ ? "true" : "false"; break;
        case TraceValue::Kind::Int: appendInt(line_, value.int_); break;
        case TraceValue::Kind::UInt: appendInt(line_, value.uint_); break;
        case TraceValue::Kind::Float: appendFloat(line_, value.double_); break;
        case TraceValue::Kind::Text: appendString(line_, value.text_); break;
        case TraceValue::Kind::TextList:
            line_ += '[';
            for (size_t i = 0; i < value.texts_.size(); ++i) {
                if (i > 0) line_ += ',';
                appendString(line_, value.texts_[i]);
            }
            line_ += ']';
            break;
        case TraceValue::Kind::Places:
            line_ += '[';
            for (size_t i = 0; i < value.places_.size(); ++i) {
                const TracePlace& place = value.places_[i];
                if (i > 0) line_ += ',';
                line_ += "{\"island\":";
                appendString(line_, place.island);
                line_ += ",\"name\":";
                appendString(line_, place.name);
                line_ += ",\"pos\":[";
                appendFloat(line_, place.position.x);
                line_ += ',';
                appendFloat(line_, place.position.y);
                line_ += ',';
                appendFloat(line_, place.position.z);
                line_ += "]}";
            }
            line_ += ']';
            break;
        case TraceValue::Kind::Vector2:
        case TraceValue::Kind::Vector3: {
            const int count = value.kind_ == TraceValue::Kind::Vector2 ? 2 : 3;
            line_ += '[';
            for (int i = 0; i < count; ++i) {
                if (i > 0) line_ += ',';
                appendFloat(line_, value.float_[i]);
            }
            line_ += ']';
            break;
        }
    }
    return *this;
}

// The constructing thread counts as the main thread from then on, so this has to run on the thread
// that drives the engine.
Trace::Trace(const std::filesystem::path& file) : path_(file), mainThread_(std::this_thread::get_id()) {
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) {
        throw std::runtime_error("cannot write the trace file \"" + file.string() + "\": " + std::strerror(errno));
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    line_.reserve(1024);
    sampleLine_.reserve(1024);
}

Trace::~Trace() {
    Trace* self = this;
    // Clears the pointer only if it still points here, so destroying an old trace does not detach
    // a newer one.
    attached.compare_exchange_strong(self, nullptr);
    std::lock_guard lock(fileMutex_);
    std::fclose(file_);
}

void Trace::use(Trace* trace) { attached.store(trace); }

Trace* Trace::current() { return attached.load(); }

void Trace::record(std::string_view type, std::initializer_list<TraceField> fields) {
    if (Trace* trace = attached.load()) trace->write(type, fields);
}

void Trace::addSampleSource(TraceSampleSource& source) {
    Sources& s = sources();
    // A second registration has no effect, or the fields would appear twice. A source added during
    // a sample lands at the end of the list and is still asked in that sample.
    if (std::find(s.list.begin(), s.list.end(), &source) == s.list.end()) s.list.push_back(&source);
}

void Trace::removeSampleSource(TraceSampleSource& source) {
    Sources& s = sources();
    auto it = std::find(s.list.begin(), s.list.end(), &source);
    if (it == s.list.end()) return;
    if (s.walking) {
        *it = nullptr;
        s.holes = true;
    } else {
        s.list.erase(it);
    }
}

void Trace::begin(std::string& line, std::string_view type) {
    // Only the main thread may look at the engine; other threads reuse its latest stamp.
    if (std::this_thread::get_id() == mainThread_ && Engine::exists()) {
        const TimeState& time = Engine::current().time();
        lastTime_.store(time.unscaledTime);
        lastFrame_.store(time.frameCount);
    }
    line.clear();
    line += "{\"t\":";
    appendFloat(line, lastTime_.load());
    line += ",\"frame\":";
    appendInt(line, lastFrame_.load());
    line += ",\"type\":";
    appendString(line, type);
}

void Trace::finish(const std::string& line) {
    std::lock_guard lock(fileMutex_);
    // The whole line goes out under one lock, so lines from different threads never mix. A failure
    // is remembered and shows up in flush().
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) failed_ = true;
}

void Trace::write(std::string_view type, std::initializer_list<TraceField> fields) {
    // Another thread builds its line apart (it may allocate; the main thread's buffer is busy).
    std::string elsewhere;
    std::string& line = std::this_thread::get_id() == mainThread_ ? line_ : elsewhere;
    begin(line, type);
    TraceRecord record(line);
    for (const TraceField& field : fields) record.add(field.key, field.value);
    line += "}\n";
    finish(line);
}

void Trace::sampleIfDue() {
    if (!Engine::exists()) return;
    const TimeState& time = Engine::current().time();
    // The next multiple is computed, not summed, so the cadence cannot drift over a long run;
    // the tolerance keeps a frame that lands exactly on a multiple from missing it by rounding.
    const double due = static_cast<double>(samplesWritten_ + 1) * kSampleInterval;
    if (time.unscaledTime + 1e-9 < due) return;
    // Jumps to the last multiple passed, so a stall yields one sample, not a burst. With a count
    // of 1 and the time at 1.30, due is 0.50, the count becomes floor(5.2) = 5 and the next sample
    // is due at 1.50.
    samplesWritten_ = static_cast<int64_t>(std::floor((time.unscaledTime + 1e-9) / kSampleInterval));

    begin(sampleLine_, "sample");
    TraceRecord record(sampleLine_);
    record.add("timescale", time.timeScale);
    Sources& s = sources();
    s.walking = true;
    for (size_t i = 0; i < s.list.size(); ++i) {
        if (s.list[i]) s.list[i]->addSampleFields(record);
    }
    s.walking = false;
    if (s.holes) {
        std::erase(s.list, nullptr);
        s.holes = false;
    }
    sampleLine_ += "}\n";
    finish(sampleLine_);
}

bool Trace::flush() {
    std::lock_guard lock(fileMutex_);
    // failed_ is never reset, so one lost write makes each later flush() return false too.
    if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
    return !failed_;
}

}  // namespace platform
