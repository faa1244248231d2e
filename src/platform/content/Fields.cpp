/*
 * Holds the non-template part of reading fields: checked numbers, fixed-size number lists, colours
 * and the test for missing resource files. The codecs call these with the current LoadContext, and
 * a value that does not fit ends in context.fail, which does not return.
 */
#include "platform/content/Fields.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/diagnostics/Log.h"

namespace platform::detail {

bool resourceFileExists(const std::string& path) {
    std::error_code error;
    // With an error code the call does not throw; a path that cannot be examined counts as
    // missing, as does a directory.
    return std::filesystem::is_regular_file(resourceFile(path), error);
}

void warnStandIn(const LoadContext& c, const std::string& path, const char* className) {
    Log::warning(c.file + " at " + c.pointer + ": no " + className + " \"" + path + "\" (looked for " +
                 resourceFile(path).string() + "); an empty stand-in is used");
}

void wrongType(const LoadContext& context, const char* expected, ContentValue value) {
    context.fail(std::string("expected ") + expected + ", got " + value.typeName());
}

float readNumber(ContentValue value, const LoadContext& context) {
    if (!value.isNumber()) wrongType(context, "a number", value);
    const double n = value.asNumber();
    // Tested after narrowing: 1e39 is finite as a double but infinite as a float.
    if (!std::isfinite(static_cast<float>(n))) context.fail("the number is too large");
    return static_cast<float>(n);
}

void readFloats(ContentValue value, LoadContext& context, float* out, size_t minCount, size_t maxCount) {
    if (!value.isArray() || value.size() < minCount || value.size() > maxCount) {
        context.fail("expected a list of " + std::to_string(minCount) +
                     (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, got " +
                     value.typeName() + (value.isArray() ? " of " + std::to_string(value.size()) : ""));
    }
    // The pointer is extended for each element, so an error names the exact one, and put back for
    // the caller afterwards. Entries of out past the list's end keep what the caller put there.
    const std::string base = context.pointer;
    for (size_t i = 0; i < value.size(); ++i) {
        context.pointer = base + "/" + std::to_string(i);
        out[i] = readNumber(value[i], context);
    }
    context.pointer = base;
}

}  // namespace platform::detail

namespace platform {

void FieldCodec<Color>::read(ContentValue v, Color* out, LoadContext& c) {
    Color color;
    if (v.isString()) {
        const std::string text = v.asString();
        const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                             text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!shapeOk) c.fail("expected a colour as \"#rrggbb\" or \"#rrggbbaa\", got \"" + text + "\"");
        // The shape check leaves only hex digits here, so stoi cannot throw. "#ff8000" gives
        // 255/255 = 1, 128/255 = about 0.5 and 0, with alpha 1.
        auto channel = [&](size_t at) { return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
        color = {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
    } else {
        // Filled with ones so that a list of three leaves alpha at 1.
        float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        detail::readFloats(v, c, f, 3, 4);
        color = {f[0], f[1], f[2], f[3]};
    }
    if (out) *out = color;
}

}  // namespace platform
