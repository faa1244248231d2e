#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr uint64_t kPcgMultiplier = 6364136223846793005ULL;
constexpr uint64_t kDefaultStream = 0x5a3e'39cb'94b9'5bdbULL;
constexpr uint64_t kCosmeticStream = 0x2c1b'3c6d'7f4a'7c15ULL;

// 2^24 - 1: the number of steps between 0 and 1 in value(), and the largest odd integer a
// float holds exactly, which keeps the vector helpers exact.
constexpr uint32_t kUnitSteps = 0xFF'FFFF;

// SplitMix64 finaliser: turns the gameplay seed into an unrelated cosmetic seed.
uint64_t mix(uint64_t x) {
    x += 0x9e37'79b9'7f4a'7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58'476d'1ce4'e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d0'49bb'1331'11ebULL;
    return x ^ (x >> 31);
}

// An odd integer in [-(2^24 - 1), 2^24 - 1], i.e. a coordinate in [-1, 1] scaled by 2^24.
// Rejection tests on these are exact integer arithmetic, so the compiler has no rounding
// choices to make.
int64_t signedCoordinate(RandomStream& random) {
    return 2 * int64_t{random.nextUInt() >> 8} - kUnitSteps;
}

constexpr int64_t kUnitSquared = int64_t{1} << 48;  // (2^24)^2
constexpr float kCoordinateScale = 1.0f / 16'777'216.0f;  // 2^-24, exact

}  // namespace

RandomStream::RandomStream(uint64_t seed) { this->seed(seed); }
RandomStream::RandomStream(uint64_t seed, uint64_t stream) { this->seed(seed, stream); }

void RandomStream::seed(uint64_t seed) { this->seed(seed, kDefaultStream); }

void RandomStream::seed(uint64_t seed, uint64_t stream) {
    // The reference seeding: the published test vectors start from this state.
    state_ = 0;
    increment_ = (stream << 1) | 1;
    nextUInt();
    state_ += seed;
    nextUInt();
}

uint32_t RandomStream::nextUInt() {
    const uint64_t old = state_;
    state_ = old * kPcgMultiplier + increment_;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<uint32_t>(old >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

float RandomStream::value() {
    // The top 24 bits convert to float exactly, and one correctly rounded division maps the
    // largest onto exactly 1.
    return static_cast<float>(nextUInt() >> 8) / static_cast<float>(kUnitSteps);
}

float RandomStream::range(float min, float max) {
    if (min > max) std::swap(min, max);
    const double t = static_cast<double>(nextUInt() >> 8) / kUnitSteps;
    // In double the width of any float range is finite. fma is spelled out rather than left
    // to the compiler, which may or may not fuse a multiply and add depending on the target.
    const double r = std::fma(static_cast<double>(max) - static_cast<double>(min), t, static_cast<double>(min));
    // Rounding to float can land a hair outside; the bounds are a promise.
    return std::clamp(static_cast<float>(r), min, max);
}

int RandomStream::range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    // Draws below 2^32 mod span would make the low results more likely; skip them.
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    uint32_t r = nextUInt();
    while (r < threshold) r = nextUInt();
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

glm::vec2 RandomStream::insideUnitCircle() {
    for (;;) {
        const int64_t x = signedCoordinate(*this);
        const int64_t y = signedCoordinate(*this);
        if (x * x + y * y <= kUnitSquared) {
            return {static_cast<float>(x) * kCoordinateScale, static_cast<float>(y) * kCoordinateScale};
        }
    }
}

glm::vec3 RandomStream::insideUnitSphere() {
    for (;;) {
        const int64_t x = signedCoordinate(*this);
        const int64_t y = signedCoordinate(*this);
        const int64_t z = signedCoordinate(*this);
        if (x * x + y * y + z * z <= kUnitSquared) {
            return {static_cast<float>(x) * kCoordinateScale, static_cast<float>(y) * kCoordinateScale,
                    static_cast<float>(z) * kCoordinateScale};
        }
    }
}

glm::vec3 RandomStream::onUnitSphere() {
    for (;;) {
        const int64_t x = signedCoordinate(*this);
        const int64_t y = signedCoordinate(*this);
        const int64_t z = signedCoordinate(*this);
        const int64_t squared = x * x + y * y + z * z;
        // Points in the ball have uniform directions; the coordinates are odd, so never zero.
        if (squared <= kUnitSquared) {
            // squared < 2^50 converts to double exactly; sqrt and division are correctly rounded.
            const double length = std::sqrt(static_cast<double>(squared));
            return {static_cast<float>(static_cast<double>(x) / length), static_cast<float>(static_cast<double>(y) / length),
                    static_cast<float>(static_cast<double>(z) / length)};
        }
    }
}

RandomStream& Random::gameplay() {
    static RandomStream stream(0);
    return stream;
}

RandomStream& Random::cosmetic() {
    static RandomStream stream(mix(0), kCosmeticStream);
    return stream;
}

void Random::seedAll(uint64_t seed) {
    gameplay().seed(seed);
    cosmetic().seed(mix(seed), kCosmeticStream);
}

}  // namespace platform
