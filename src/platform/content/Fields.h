#pragma once
// How each field type is read from content. Include this where a class defines reflect().
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Color.h"
#include "platform/core/Enums.h"
#include "platform/core/GameObject.h"

namespace platform {

template <class V, class = void>
struct FieldCodec;  // no reader for this type: add a specialisation

namespace detail {
[[noreturn]] void wrongType(const LoadContext& context, const char* expected, ContentValue value);
float readNumber(ContentValue value, const LoadContext& context);
void readFloats(ContentValue value, LoadContext& context, float* out, size_t minCount, size_t maxCount);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void read(ContentValue v, bool* out, LoadContext& c) {
        if (!v.isBool()) detail::wrongType(c, "true or false", v);
        if (out) *out = v.asBool();
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void read(ContentValue v, V* out, LoadContext& c) {
        if (!v.isInteger()) detail::wrongType(c, "a whole number", v);
        // Past the signed range asInteger() would wrap around, so such a number is judged as a number.
        if (v.asNumber() >= 9.2e18) c.fail("the number " + std::to_string(v.asNumber()) + " is out of range");
        const auto n = v.asInteger();
        if (n < static_cast<long long>(std::numeric_limits<V>::min()) ||
            n > static_cast<long long>(std::numeric_limits<V>::max()))
            c.fail("the number " + std::to_string(n) + " is out of range");
        if (out) *out = static_cast<V>(n);
    }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
    static void read(ContentValue v, V* out, LoadContext& c) {
        const float n = detail::readNumber(v, c);
        if (out) *out = static_cast<V>(n);
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(ContentValue v, std::string* out, LoadContext& c) {
        if (!v.isString()) detail::wrongType(c, "a text", v);
        if (out) *out = v.asString();
    }
};

template <>
struct FieldCodec<Vector2> {
    static void read(ContentValue v, Vector2* out, LoadContext& c) {
        float f[2];
        detail::readFloats(v, c, f, 2, 2);
        if (out) *out = {f[0], f[1]};
    }
};

template <>
struct FieldCodec<Vector3> {
    static void read(ContentValue v, Vector3* out, LoadContext& c) {
        float f[3];
        detail::readFloats(v, c, f, 3, 3);
        if (out) *out = {f[0], f[1], f[2]};
    }
};

// A rotation is written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static void read(ContentValue v, Quaternion* out, LoadContext& c) {
        float f[3];
        detail::readFloats(v, c, f, 3, 3);
        if (out) *out = math::euler(f[0], f[1], f[2]);
    }
};

// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void read(ContentValue v, Color* out, LoadContext& c);
};

template <NamedEnum E>
struct FieldCodec<E> {
    // By name, so that content reads like the game's own words.
    static void read(ContentValue v, E* out, LoadContext& c) {
        if (!v.isString()) detail::wrongType(c, "a name", v);
        const auto parsed = parseEnum<E>(v.asString());
        if (!parsed) {
            std::string known;
            for (auto name : EnumNames<E>::names) known += (known.empty() ? "" : ", ") + std::string(name);
            c.fail("unknown value \"" + v.asString() + "\" (one of: " + known + ")");
        }
        if (out) *out = *parsed;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void read(ContentValue v, std::vector<V>* out, LoadContext& c) {
        if (!v.isArray()) detail::wrongType(c, "a list", v);
        if (out) out->assign(v.size(), V{});
        const std::string base = c.pointer;
        for (size_t i = 0; i < v.size(); ++i) {
            c.pointer = base + "/" + std::to_string(i);
            FieldCodec<V>::read(v[i], out ? &(*out)[i] : nullptr, c);
        }
        c.pointer = base;
    }
};

// A reference to an object of the same file, by its path from the file's root ("." is the root
// of a prefab). null leaves the reference empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static void read(ContentValue v, Ref<T>* out, LoadContext& c) {
        if (v.isNull()) {
            if (out) out->reset();
            return;
        }
        if (!v.isString()) detail::wrongType(c, "an object path", v);
        if (c.checking || !out) return;
        c.bindings.push_back([out, path = v.asString(), pointer = c.pointer, &c] {
            GameObject* object = c.resolvePath(path);
            LoadContext at = c;
            at.pointer = pointer;
            if (!object) at.fail("no object at path \"" + path + "\"");
            if constexpr (std::is_same_v<T, GameObject>) {
                *out = object;
            } else if constexpr (std::is_same_v<T, Transform>) {
                *out = &object->transform();
            } else {
                T* component = object->getComponent<T>();
                if (!component) at.fail("object \"" + path + "\" has no " + classInfoOf<T>().name());
                *out = component;
            }
        });
    }
};

// Assets a player only sees or hears (a sound, a picture) opt in here, next to their class:
//   template <> inline constexpr bool kStandInWhenMissing<AudioClip> = true;
// A reference to such an asset whose file is missing gets a default-made stand-in (silence, a
// flat colour) and a warning, so a lost cosmetic file does not stop the game. Everything else
// missing stays the content error it is.
template <class T>
inline constexpr bool kStandInWhenMissing = false;

namespace detail {
bool resourceFileExists(const std::string& path);
void warnStandIn(const LoadContext& c, const std::string& path, const char* className);
}  // namespace detail

// A data asset or prefab, by resource path. null leaves it empty.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void read(ContentValue v, std::shared_ptr<T>* out, LoadContext& c) {
        if (v.isNull()) {
            if (out) out->reset();
            return;
        }
        if (!v.isString()) detail::wrongType(c, "a resource path", v);
        if constexpr (kStandInWhenMissing<T> && std::is_default_constructible_v<T>) {
            if (!detail::resourceFileExists(v.asString())) {
                if (c.checking) return;
                detail::warnStandIn(c, v.asString(), classInfoOf<T>().name().c_str());
                if (out) *out = std::make_shared<T>();
                return;
            }
        }
        if (c.checking) {
            c.assetPaths.push_back(v.asString());
            return;
        }
        auto asset = std::dynamic_pointer_cast<T>(c.loadAsset(v.asString()));
        if (!asset) c.fail("\"" + v.asString() + "\" is not a " + classInfoOf<T>().name());
        if (out) *out = std::move(asset);
    }
};

// A plain record inside a component or asset (a settings block), read as a JSON object whose
// keys are the record's fields. The record describes itself:
//   static void reflectRecord(platform::RecordBuilder<Settings>& b) { b.field("maxAltitude", &Settings::maxAltitude); }
template <class R>
class RecordBuilder {
public:
    template <class V>
    RecordBuilder& field(std::string name, V R::*member) {
        fields_.push_back({std::move(name), [member](R* record, ContentValue value, LoadContext& c) {
                               FieldCodec<V>::read(value, record ? &(record->*member) : nullptr, c);
                           }});
        return *this;
    }
    struct Field {
        std::string name;
        std::function<void(R*, ContentValue, LoadContext&)> read;
    };
    std::vector<Field> fields_;
};

template <class R>
concept Record = requires(RecordBuilder<R>& b) { R::reflectRecord(b); };

template <Record R>
struct FieldCodec<R> {
    static const RecordBuilder<R>& description() {
        static const RecordBuilder<R> built = [] {
            RecordBuilder<R> b;
            R::reflectRecord(b);
            return b;
        }();
        return built;
    }
    static void read(ContentValue v, R* out, LoadContext& c) {
        if (!v.isObject()) detail::wrongType(c, "an object of field values", v);
        const std::string base = c.pointer;
        for (const ContentMember& member : v.members()) {
            c.pointer = base + "/" + member.key;
            const auto& fields = description().fields_;
            auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == member.key; });
            if (it == fields.end()) c.fail("no field \"" + member.key + "\" here");
            it->read(out, member.value, c);
        }
        c.pointer = base;
    }
};

template <class T>
template <class V>
ClassBuilder<T>& ClassBuilder<T>::field(std::string name, V T::*member) {
    info_.fields_.push_back({std::move(name), [member](Object* target, ContentValue value, LoadContext& c) {
                                 FieldCodec<V>::read(value, target ? &(static_cast<T*>(target)->*member) : nullptr, c);
                             }});
    return *this;
}

}  // namespace platform
