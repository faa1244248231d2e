/*
 * Turns floats and 32-bit integers into text and back without consulting any locale, using
 * std::to_chars and std::from_chars. Both parsers first strip one leading '+' through
 * withoutLeadingPlus, then demand that the number fills the whole remaining text, giving nullopt
 * otherwise. Nothing here keeps state between calls.
 */
#include "platform/diagnostics/Culture.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace platform {
namespace {

// from_chars takes '-' but not '+'; a '+' may only precede what would otherwise be accepted.
std::string_view withoutLeadingPlus(std::string_view text, bool& ok) {
    ok = true;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would be stripped to "-5" and accepted.
        if (text.empty() || text.front() == '-' || text.front() == '+') ok = false;
    }
    return text;
}

}  // namespace

std::string formatFloat(float v) {
    // Longest case: "-1.234568e-38" is 13 characters.
    char buffer[32];
    // to_chars writes no terminating null, so the string's length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 7);
    return std::string(buffer, result.ptr);
}

std::optional<float> parseFloat(std::string_view text) {
    bool ok = false;
    text = withoutLeadingPlus(text, ok);
    if (!ok || text.empty()) return std::nullopt;
    float value = 0.0f;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use: "1,5" gives 1 with ptr at the comma,
    // short of end, and is refused.
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars reads "inf", "infinity" and "nan" too; stored text never holds them.
    if (result.ec != std::errc{} || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<int> parseInt(std::string_view text) {
    bool ok = false;
    text = withoutLeadingPlus(text, ok);
    if (!ok || text.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, 10);
    if (result.ec != std::errc{} || result.ptr != end) return std::nullopt;
    return static_cast<int>(value);
}

std::string toLowerInvariant(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace platform
