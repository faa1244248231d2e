#pragma once
// The trace of a run: one JSON object per line, written as things happen, for testers and for
// end-to-end tests. Every record starts with the same three keys,
//   {"t":1.266667,"frame":57,"type":"scene","name":"Intro"}
// where t is unscaled seconds since start and frame the engine's frame count, then the fields of
// its type:
//   scene   name                      a scene became active
//   log     level, text               a log line
//   pref    key, value                a stored setting was written (value typed: int, float, text)
//   sample  timescale, + sources      every 0.25 s of unscaled time
//   start   seed, clock, scene, frameDt   the settings of the run (written by the launch)
//   quit    reason                    the run ended ("script", "end of script", "max seconds",
//                                     "application"); nothing follows it
// and whatever game code records through Trace::record ("state", "death", "page", "event", ...).
//
// Numbers are written in one fixed, locale-independent form (floats with six decimals), so two
// runs with the same seed, clock, preferences and script give byte-identical files.
//
// The driver owns the trace and attaches it with Trace::use; without one attached, recording does
// nothing and costs a pointer test. Records are built in reused buffers: once running, writing a
// record allocates nothing.
//
// Threading: records normally come from the main thread. A log line from another thread is
// written too, stamped with the time of the main thread's latest record. Only the file write is
// locked, and nothing is called while the lock is held, so a sample source may log freely.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

#include "platform/core/Enums.h"
#include "platform/core/Math.h"

namespace platform {

// A named place of the world, for records that list where things are:
// {"island":"City","name":"Harbour Jobs","pos":[x,y,z]}.
struct TracePlace {
    std::string_view island;
    std::string_view name;
    Vector3 position{0.0f};
};

// One field value: a number, a truth value, a text, a list of texts, a vector (written as a
// list), a list of places or null.
// Text is referred to, not copied: a value lives only as long as the record call it is made for.
class TraceValue {
public:
    enum class Kind : uint8_t { Null, Bool, Int, UInt, Float, Text, TextList, Vector2, Vector3, Places };

    TraceValue() = default;
    TraceValue(bool value) : kind_(Kind::Bool), int_(value ? 1 : 0) {}
    template <class I>
        requires(std::is_integral_v<I> && std::is_signed_v<I>)
    TraceValue(I value) : kind_(Kind::Int), int_(static_cast<int64_t>(value)) {}
    template <class I>
        requires(std::is_integral_v<I> && std::is_unsigned_v<I> && !std::is_same_v<I, bool>)
    TraceValue(I value) : kind_(Kind::UInt), uint_(static_cast<uint64_t>(value)) {}
    TraceValue(float value) : kind_(Kind::Float), double_(value) {}
    TraceValue(double value) : kind_(Kind::Float), double_(value) {}
    TraceValue(const char* text) : kind_(text ? Kind::Text : Kind::Null), text_(text ? text : "") {}
    TraceValue(std::string_view text) : kind_(Kind::Text), text_(text) {}
    TraceValue(const std::string& text) : kind_(Kind::Text), text_(text) {}
    // Referred to as well: the texts must outlive the record call.
    TraceValue(std::span<const std::string> texts) : kind_(Kind::TextList), texts_(texts) {}
    TraceValue(std::span<const TracePlace> places) : kind_(Kind::Places), places_(places) {}
    TraceValue(const Vector2& v) : kind_(Kind::Vector2), float_{v.x, v.y, 0.0f} {}
    TraceValue(const Vector3& v) : kind_(Kind::Vector3), float_{v.x, v.y, v.z} {}
    // A named enumeration value is written by its name.
    template <NamedEnum E>
    TraceValue(E value) : kind_(Kind::Text), text_(enumName(value)) {}

    Kind kind() const { return kind_; }

private:
    friend class TraceRecord;
    Kind kind_ = Kind::Null;
    int64_t int_ = 0;
    uint64_t uint_ = 0;
    double double_ = 0.0;
    float float_[3] = {};
    std::string_view text_;
    std::span<const std::string> texts_;
    std::span<const TracePlace> places_;
};

struct TraceField {
    std::string_view key;
    TraceValue value;
};

// The fields of one record as it is written; sample sources receive one to add their own.
class TraceRecord {
public:
    TraceRecord& add(std::string_view key, const TraceValue& value);

private:
    friend class Trace;
    explicit TraceRecord(std::string& line) : line_(line) {}
    std::string& line_;
};

// Something that adds fields to every sample: the vehicle adds "pos", "vel", "state".
// Register while it exists and remove it before it goes (onEnable / onDisable).
class TraceSampleSource {
public:
    virtual ~TraceSampleSource() = default;
    virtual void addSampleFields(TraceRecord& sample) = 0;
};

class Trace {
public:
    static constexpr double kSampleInterval = 0.25;

    // Creates (or empties) the file. Throws std::runtime_error naming the file and the reason.
    explicit Trace(const std::filesystem::path& file);
    // Flushes, and detaches the trace if it is the attached one.
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The trace that record() writes to; nullptr detaches.
    static void use(Trace* trace);
    static Trace* current();

    // Game code: a record of `type` with `fields`, if a trace is attached.
    //   Trace::record("death", {{"reason", DeathReason::WATER}, {"speed", 12.5f}});
    static void record(std::string_view type, std::initializer_list<TraceField> fields = {});
    static void addSampleSource(TraceSampleSource& source);
    static void removeSampleSource(TraceSampleSource& source);

    void write(std::string_view type, std::initializer_list<TraceField> fields = {});
    // Driver, after each frame: writes a sample on the first frame at or past each multiple of
    // kSampleInterval of unscaled time.
    void sampleIfDue();
    // False once any write to the file has failed (disk full, ...).
    bool flush();
    const std::filesystem::path& path() const { return path_; }

private:
    void begin(std::string& line, std::string_view type);
    void finish(const std::string& line);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::mutex fileMutex_;    // guards file_ and failed_
    bool failed_ = false;
    std::thread::id mainThread_;
    // Main thread only. Samples call sources, which may record or log: they get their own buffer.
    std::string line_;
    std::string sampleLine_;
    int64_t samplesWritten_ = 0;
    // Written by the main thread, read by any.
    std::atomic<double> lastTime_{0.0};
    std::atomic<int> lastFrame_{0};
};

}  // namespace platform
