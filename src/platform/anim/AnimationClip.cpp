/*
 * Reads, samples and applies animation clips. The codecs check keys as content loads, so that
 * sample can rely on their time order. At play time ClipBinding::apply turns the play time into
 * the clip's local time once, samples each bound curve there and writes the result to that curve's
 * transform. The constructor finds those transforms by path beforehand, which keeps the lookup out
 * of the frame.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/diagnostics/Log.h"

namespace platform {

// A key is [time, x, y, z].
template <>
struct FieldCodec<AnimationKey> {
    static void read(ContentValue v, AnimationKey* out, LoadContext& c) {
        float f[4];
        detail::readFloats(v, c, f, 4, 4);
        if (out) *out = {f[0], {f[1], f[2], f[3]}};
    }
};

// Keys out of time order would make a curve jump back and forth; a designer's slip, said where.
template <>
struct FieldCodec<std::vector<AnimationKey>> {
    static void read(ContentValue v, std::vector<AnimationKey>* out, LoadContext& c) {
        if (!v.isArray()) detail::wrongType(c, "a list of keys [time, x, y, z]", v);
        if (v.size() == 0) c.fail("a curve needs at least one key");
        std::vector<AnimationKey> keys(v.size());
        const std::string base = c.pointer;
        // The pointer is extended with the key's index while it is read, so a failure names the
        // key at fault, such as \"/2\" for the third.
        for (size_t i = 0; i < v.size(); ++i) {
            c.pointer = base + "/" + std::to_string(i);
            FieldCodec<AnimationKey>::read(v[i], &keys[i], c);
            if (keys[i].time < 0.0f) c.fail("a key's time cannot be negative");
            // Equal times are allowed: two keys at the same moment inside a curve make the value
            // jump there.
            if (i > 0 && keys[i].time < keys[i - 1].time) c.fail("keys must be in time order");
        }
        // Put back so that whatever is read next reports its own place.
        c.pointer = base;
        if (out) *out = std::move(keys);
    }
};

void AnimationCurve::reflectRecord(RecordBuilder<AnimationCurve>& b) {
    b.field("path", &AnimationCurve::path).field("property", &AnimationCurve::property).field("keys", &AnimationCurve::keys);
}

Vector3 AnimationCurve::sample(float time) const {
    if (keys.empty()) return Vector3{0.0f};
    if (time <= keys.front().time) return keys.front().value;
    // These two early returns leave only times strictly inside the curve, so the search below
    // finds a key that is neither the end nor the first, and both neighbours exist.
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; keys are few, and a binary search keeps long curves cheap too.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& key) { return t < key.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    // Keys of 0 at 0 s and 360 at 0.25 s, sampled at 0.1 s, give a fraction of 0.4 and a value of
    // 144.
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

void AnimationClip::reflect(ClassBuilder<AnimationClip>& b) {
    b.field("loop", &AnimationClip::loop).field("length", &AnimationClip::length).field("curves", &AnimationClip::curves);
}

// An explicit length wins even when it is shorter than the curves, which cuts off the later keys.
// Without one the longest curve decides, and a clip with no keys lasts 0 seconds.
float AnimationClip::duration() const {
    if (length > 0.0f) return length;
    float last = 0.0f;
    for (const AnimationCurve& curve : curves) {
        if (!curve.keys.empty()) last = std::max(last, curve.keys.back().time);
    }
    return last;
}

float AnimationClip::localTime(float time) const {
    const float d = duration();
    // Also keeps fmod from dividing by zero.
    if (d <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(time, 0.0f, d);
    const float wrapped = std::fmod(time, d);
    // fmod keeps the sign of the time, which is negative when a clip runs backwards. With a
    // duration of 2, a time of 5 becomes 1, and -0.5 becomes 1.5.
    return wrapped < 0.0f ? wrapped + d : wrapped;
}

ClipBinding::ClipBinding(const AnimationClip& clip, Transform& root, std::string_view owner) {
    bound_.reserve(clip.curves.size());
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        const std::string& path = clip.curves[i].path;
        Transform* target = path.empty() ? &root : root.find(path);
        if (!target) {
            Log::warning("animation: clip \"" + clip.name() + "\" on " + std::string(owner) + " has a curve for \"" + path +
                         "\", which is not below it; that curve is left out");
            continue;
        }
        // The curve is kept as an index, since skipped curves make positions in bound_ differ from
        // those in the clip. The index holds only for this clip, so apply must be given the same
        // one with its curve list unchanged.
        bound_.push_back({target, i});
    }
}

void ClipBinding::apply(const AnimationClip& clip, float time) const {
    const float t = clip.localTime(time);
    for (const Bound& b : bound_) {
        Transform* target = b.target.get();
        // A target that no longer resolves is passed over, and the remaining curves still play.
        if (!target) continue;
        const AnimationCurve& curve = clip.curves[b.curve];
        const Vector3 value = curve.sample(t);
        switch (curve.property) {
            case AnimatedProperty::Position: target->setLocalPosition(value); break;
            case AnimatedProperty::Rotation: target->setLocalEulerAngles(value); break;
            case AnimatedProperty::Scale: target->setLocalScale(value); break;
        }
    }
}

}  // namespace platform
