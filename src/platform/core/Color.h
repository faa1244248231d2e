/*
 * Holds a colour as four floats, compared exactly, without tolerance.
 */
#pragma once
namespace platform {
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};
}  // namespace platform
