#pragma once
// Number text in the invariant culture: a point for decimals, no digit grouping, whatever the
// C or C++ locale of the process says. Everything the game writes for itself (stored
// preferences, content files, traces) goes through these, so a device set to a language that
// writes "1,5" still reads its own files.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// General format with at most 7 significant digits, trailing zeros dropped: 10.5f -> "10.5",
// 20.0f -> "20", 1e7f -> "1e+07", 123456789.0f -> "1.234568e+08". Seven digits are what a
// player or designer sees and are not always enough to tell two floats apart, so
// parseFloat(formatFloat(x)) can differ from x by a few units in the last place. Writing what
// was read gives the same text again (only "1e-38" and "1e+28" settle one step lower, once),
// so re-saving a value never drifts. Infinities and NaN are written as "inf", "-inf" and
// "nan", which parseFloat refuses.
std::string formatFloat(float v);

// A decimal number, optionally with an exponent, and nothing else: no surrounding whitespace,
// no thousands separator, no comma, no hexadecimal, no inf or nan. One leading '+' is accepted
// (hand-edited content writes "+5"), so is a bare fraction like ".5". Values beyond the float
// range, and non-zero values so small they would flush to zero, are refused rather than
// turned into infinity or zero.
std::optional<float> parseFloat(std::string_view text);

// Decimal digits with an optional '-' or one '+', within the int32 range; nothing else.
std::optional<int> parseInt(std::string_view text);

// ASCII letters A-Z become a-z; every other byte, including UTF-8 sequences, is unchanged.
std::string toLowerInvariant(std::string_view text);

}  // namespace platform
