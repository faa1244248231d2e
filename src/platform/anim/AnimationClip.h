#pragma once
// A clip of key frames: local position, rotation or scale of the animated object and of named
// descendants, linearly interpolated between keys, looping or held at its ends. Clips are data
// assets ("Animations/Propeller"), named after their file; the players (Animation, Animator)
// play them by that name.
//
//   {"asset": "AnimationClip", "fields": {"loop": true, "curves": [
//       {"path": "Blades", "property": "Rotation", "keys": [[0, 0, 0, 0], [0.25, 0, 0, 360]]}]}}
//
// A key is [time, x, y, z]. Rotations are keyed and interpolated as Euler angles in degrees, so
// that a key at 360 after one at 0 is a whole turn rather than no turn at all. "path" is a path
// of child names below the animated object ("" is the object itself).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Resources.h"
#include "platform/core/Enums.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace platform {

template <class T>
class ClassBuilder;
template <class R>
class RecordBuilder;

enum class AnimatedProperty { Position, Rotation, Scale };

template <>
struct EnumNames<AnimatedProperty> {
    static constexpr std::array<std::string_view, 3> names{"Position", "Rotation", "Scale"};
};

struct AnimationKey {
    float time = 0.0f;
    Vector3 value{0.0f};
};

struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Rotation;
    std::vector<AnimationKey> keys;  // in time order (checked when read)

    // The value at `time`: the first key's before it, the last key's after it.
    Vector3 sample(float time) const;
    static void reflectRecord(RecordBuilder<AnimationCurve>& b);
};

class AnimationClip : public Asset {
public:
    bool loop = false;
    // Seconds of one play; 0 takes the time of the last key of any curve.
    float length = 0.0f;
    std::vector<AnimationCurve> curves;

    float duration() const;
    // The clip's own time for `time` seconds of play: wrapped into [0, duration) when looping,
    // held at [0, duration] otherwise.
    float localTime(float time) const;
    // A non-looping clip has finished once it has played its duration.
    bool finishedAt(float time) const { return !loop && time >= duration(); }

    static void reflect(ClassBuilder<AnimationClip>& b);
};

// A clip's curves tied to the transforms of one animated object. Built when a player first
// meets the clip (never per frame); a curve whose path names no descendant is left out with one
// warning, as the designed engine shows a missing binding in its editor and plays the rest.
class ClipBinding {
public:
    ClipBinding() = default;
    ClipBinding(const AnimationClip& clip, Transform& root, std::string_view owner);

    // Writes the clip's pose at `time` seconds of play into the bound transforms.
    void apply(const AnimationClip& clip, float time) const;

private:
    struct Bound {
        Ref<Transform> target;
        size_t curve = 0;
    };
    std::vector<Bound> bound_;
};

}  // namespace platform
