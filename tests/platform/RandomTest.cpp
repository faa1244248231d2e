/*
 * Holds the random streams to fixed results: raw 32-bit draws, the float, integer and vector
 * helpers built on them, and the gameplay and cosmetic streams that one call seeds together.
 * Streams start from fixed seeds, so a failing run can be repeated exactly. A draw moves its
 * stream on, so comparisons depend on both sides making the same calls in the same order. The last
 * two tests use streams shared through Random, and their fixture reseeds them afterwards.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

namespace platform {
namespace {

// Takes the stream by reference, so the caller's stream moves on by count draws and a second call
// continues where the first stopped.
std::vector<uint32_t> draws(RandomStream& random, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random.nextUInt());
    return out;
}

TEST(RandomStreamTest, MatchesThePublishedPcg32Sequence) {
    // The reference generator's demo output for seed 42, stream 54. Matching it pins the
    // algorithm, so a seed gives the same run on any compiler and in any later build.
    RandomStream random(42, 54);
    const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    EXPECT_EQ(draws(random, 6), expected);
}

TEST(RandomStreamTest, SameSeedSameSequenceAndReseedingRestarts) {
    RandomStream a(7);
    RandomStream b(7);
    const std::vector<uint32_t> first = draws(a, 64);
    EXPECT_EQ(draws(b, 64), first);

    // By now this stream is 64 draws in, so matching the first run again needs seed() to replace
    // the whole state.
    a.seed(7);
    EXPECT_EQ(draws(a, 64), first);

    RandomStream defaulted;
    RandomStream zero(0);
    EXPECT_EQ(draws(defaulted, 16), draws(zero, 16));
}

TEST(RandomStreamTest, DifferentSeedsAndStreamsDiffer) {
    std::set<std::vector<uint32_t>> sequences;
    // The seed 1 << 32 has 32 zero low bits: if seeds were cut to 32 bits it would repeat seed 0,
    // and the set would hold five sequences instead of six.
    for (uint64_t seed : {0ULL, 1ULL, 2ULL, 7ULL, 1ULL << 32, ~0ULL}) {
        RandomStream random(seed);
        sequences.insert(draws(random, 8));
    }
    EXPECT_EQ(sequences.size(), 6u);

    RandomStream streamA(7, 1);
    RandomStream streamB(7, 2);
    EXPECT_NE(draws(streamA, 8), draws(streamB, 8));
}

TEST(RandomStreamTest, ValueCoversZeroToOneInclusive) {
    RandomStream random(3);
    // Each extreme starts at the opposite end of the range, so the draws themselves have to push
    // it outwards.
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200'000; ++i) {
        const float v = random.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // With an even spread, about 200 of the 200,000 draws fall below 0.001 and as many above
    // 0.999. Reaching exactly 0 or 1 is allowed but not required.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(RandomStreamTest, FloatRangeStaysWithinBothBounds) {
    struct Case {
        float min, max;
    };
    // These spans strain the arithmetic: the third is only about a dozen float steps wide, the
    // fifth has a width (max - min) that overflows to infinity, and the last has no width, so it
    // must return exactly 100.
    const Case cases[] = {
        {-5.0f, 5.0f},
        {2.0f, 3.0f},
        {0.1f, 0.1f + 1e-7f},
        {1e-30f, 1e30f},
        {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
        {100.0f, 100.0f},
    };
    RandomStream random(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        for (int i = 0; i < 20'000; ++i) {
            const float v = random.range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
        }
    }
}

TEST(RandomStreamTest, FloatRangeSwapsReversedBounds) {
    RandomStream forward(5);
    RandomStream reversed(5);
    float lowest = 10.0f;
    float highest = 0.0f;
    for (int i = 0; i < 10'000; ++i) {
        const float v = reversed.range(10.0f, 2.0f);
        // Equal seeds let the two streams be compared draw by draw, which also requires both
        // argument orders to use up the same number of draws.
        ASSERT_EQ(v, forward.range(2.0f, 10.0f));
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 2.1f);
    EXPECT_GT(highest, 9.9f);
}

TEST(RandomStreamTest, IntRangeExcludesMaxAndReachesEveryValue) {
    RandomStream random(13);
    std::set<int> seen;
    for (int i = 0; i < 10'000; ++i) {
        const int v = random.range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));

    // An empty or reversed integer range returns its first argument; unlike the float overload, it
    // does not swap the bounds. The range 9 to 10 holds just the value 9, as the maximum is
    // excluded.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(5, -5), 5);
    EXPECT_EQ(random.range(9, 10), 9);

    // The width here is 4294967295, which does not fit in an int, so a signed max - min would
    // overflow. Seeing both signs shows that the draws are not stuck in one half.
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 1'000; ++i) {
        const int v = random.range(lowest, highest);
        ASSERT_LT(v, highest);
        sawNegative = sawNegative || v < 0;
        sawPositive = sawPositive || v > 0;
    }
    EXPECT_TRUE(sawNegative);
    EXPECT_TRUE(sawPositive);
}

TEST(RandomStreamTest, VectorsLieWhereTheySay) {
    RandomStream random(19);
    std::set<int> octants;
    bool circleLeftQuarter = false;
    bool sphereOuterShell = false;
    for (int i = 0; i < 20'000; ++i) {
        const glm::vec2 c = random.insideUnitCircle();
        ASSERT_LE(glm::dot(c, c), 1.0f);
        circleLeftQuarter = circleLeftQuarter || c.x < -0.5f;

        const glm::vec3 s = random.insideUnitSphere();
        ASSERT_LE(glm::dot(s, s), 1.0f);
        // A squared length above 0.95 means a radius above about 0.975, a shell holding roughly 7%
        // of the ball's volume, so points bunched near the centre would miss it.
        sphereOuterShell = sphereOuterShell || glm::dot(s, s) > 0.95f;

        const glm::vec3 d = random.onUnitSphere();
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-6f);
        // Gives each sign pattern its own number from 0 to 7: negative x and z with positive y
        // gives 1 + 4 = 5.
        octants.insert((d.x < 0 ? 1 : 0) + (d.y < 0 ? 2 : 0) + (d.z < 0 ? 4 : 0));
    }
    EXPECT_TRUE(circleLeftQuarter);
    EXPECT_TRUE(sphereOuterShell);
    EXPECT_EQ(octants, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(RandomStreamTest, VectorsAreReproducible) {
    RandomStream a(23);
    RandomStream b(23);
    // Mixing the helpers on one stream matters: if a helper used a different number of draws on
    // one side, the calls after it would drift apart too.
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.insideUnitCircle(), b.insideUnitCircle());
        ASSERT_EQ(a.insideUnitSphere(), b.insideUnitSphere());
        ASSERT_EQ(a.onUnitSphere(), b.onUnitSphere());
        ASSERT_EQ(a.range(-1.0f, 1.0f), b.range(-1.0f, 1.0f));
    }
}

// ---- The game's shared streams ----

class SharedRandomTest : public testing::Test {
protected:
    // The shared streams outlive a test, so they go back to seed 0 whatever state the test left
    // them in.
    void TearDown() override { Random::seedAll(0); }
};

TEST_F(SharedRandomTest, CosmeticUseNeverChangesGameplayDraws) {
    Random::seedAll(7);
    std::vector<uint32_t> alone;
    for (int i = 0; i < 32; ++i) alone.push_back(Random::gameplay().nextUInt());

    Random::seedAll(7);
    std::vector<uint32_t> interleaved;
    for (int i = 0; i < 32; ++i) {
        Random::cosmetic().onUnitSphere();
        Random::cosmetic().range(0.0f, 1.0f);
        // Reseeding the cosmetic stream partway through must leave gameplay draws alone, just as
        // drawing from it must.
        if (i == 10) Random::cosmetic().seed(99);
        interleaved.push_back(Random::gameplay().nextUInt());
    }
    EXPECT_EQ(interleaved, alone);
}

TEST_F(SharedRandomTest, SeedAllIsReproducibleAndKeepsTheStreamsApart) {
    Random::seedAll(7);
    const std::vector<uint32_t> gameplay = draws(Random::gameplay(), 16);
    const std::vector<uint32_t> cosmetic = draws(Random::cosmetic(), 16);
    EXPECT_NE(gameplay, cosmetic);

    // The gameplay stream is the same as a plain stream built from the seed alone, so the cosmetic
    // one has to be the one that differs.
    RandomStream plain(7);
    EXPECT_EQ(draws(plain, 16), gameplay);

    Random::seedAll(7);
    // Read in the opposite order from the first time, so neither stream's values may depend on
    // which is used first.
    EXPECT_EQ(draws(Random::cosmetic(), 16), cosmetic);
    EXPECT_EQ(draws(Random::gameplay(), 16), gameplay);

    Random::seedAll(8);
    EXPECT_NE(draws(Random::gameplay(), 16), gameplay);
    EXPECT_NE(draws(Random::cosmetic(), 16), cosmetic);
}

}  // namespace
}  // namespace platform
