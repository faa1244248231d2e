#pragma once
// Names of enumeration values, for content files and for keys built from a value's name.
// A game enum opts in by specialising EnumNames with its names in value order:
//   template <> struct platform::EnumNames<Islands> {
//       static constexpr std::array<std::string_view, 5> names{"City", "Port", "Airport", "Forest", "Rocky"};
//   };
#include <optional>
#include <string>
#include <string_view>

namespace platform {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

template <NamedEnum E>
std::string_view enumName(E value) {
    const auto index = static_cast<size_t>(value);
    return index < EnumNames<E>::names.size() ? EnumNames<E>::names[index] : std::string_view{};
}

template <NamedEnum E>
std::optional<E> parseEnum(std::string_view name) {
    for (size_t i = 0; i < EnumNames<E>::names.size(); ++i) {
        if (EnumNames<E>::names[i] == name) return static_cast<E>(i);
    }
    return std::nullopt;
}

template <NamedEnum E>
constexpr int enumCount() {
    return static_cast<int>(EnumNames<E>::names.size());
}

}  // namespace platform
