#pragma once
// Seeded random numbers that come out the same on every compiler and standard library: the
// generator is PCG32 (XSH-RR, 64-bit state) written out here, and every float and vector is
// built from its raw bits with exact or correctly rounded IEEE operations only. The std::
// distributions are avoided on purpose because their algorithms differ between libraries, and
// a headless run with a given seed has to give the same trace everywhere.
#include <cstdint>

#include <glm/glm.hpp>

namespace platform {

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 0);
    RandomStream(uint64_t seed, uint64_t stream);

    // Restarts the sequence. Streams with different `stream` selectors never share a sequence,
    // whatever their seeds; the one-argument form uses a fixed selector.
    void seed(uint64_t seed);
    void seed(uint64_t seed, uint64_t stream);

    uint32_t nextUInt();

    // Uniform in [0, 1], both ends included, in steps of 1/(2^24 - 1).
    float value();

    // Uniform in [min, max], both ends included; the bounds are swapped when min > max.
    float range(float min, float max);

    // Uniform in [min, max), without modulo bias; min when max <= min.
    int range(int min, int max);

    // Uniform inside the unit disc / ball, boundary included.
    glm::vec2 insideUnitCircle();
    glm::vec3 insideUnitSphere();

    // A uniformly distributed direction of length 1.
    glm::vec3 onUnitSphere();

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

// The game's two shared streams. Gameplay draws (contracts offered, job picks) come only from
// gameplay(); smoke, drift and other effects draw from cosmetic(), so changing how much smoke a
// frame makes never changes which contract is offered. Main thread only.
class Random {
public:
    static RandomStream& gameplay();
    static RandomStream& cosmetic();

    // Gameplay gets `seed` itself; cosmetic gets a seed and stream derived from it, so both
    // are reproducible from the one number on the command line. Before any call the streams
    // behave as after seedAll(0).
    static void seedAll(uint64_t seed);
};

}  // namespace platform
