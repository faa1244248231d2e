// The reward a contract pays for the time it took, and which transports a point may offer.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "common/TimerUtil.h"
#include "contracts/ContractRules.h"

namespace {

using namespace Aerolith::Contracts;

TEST(ContractRules, TheRewardShrinksWithTheTimeUsedDownToHalf) {
    struct Case {
        float spent, duration;
        int coins, stars;      // full reward
        int paidCoins, paidStars;
    };
    const std::vector<Case> cases = {
        {0.0f, 100.0f, 1000, 3, 1000, 3},    // the whole time left: all of it
        {20.0f, 100.0f, 1000, 3, 800, 2},    // 0.8 x 3 = 2.4 stars, truncated
        {30.0f, 100.0f, 1000, 3, 700, 2},
        {50.0f, 100.0f, 1000, 3, 500, 1},    // half the time: half
        {70.0f, 100.0f, 1000, 3, 500, 1},    // past half: still half
        {100.0f, 100.0f, 25, 0, 12, 0},      // the last moment: half of 25 is 12
        {250.0f, 100.0f, 1000, 5, 500, 2},   // overrun (the clock shown stopped) pays no less
        {10.0f, 0.0f, 1000, 3, 500, 1},      // no time limit: nothing to be quick against
        {10.0f, -5.0f, 1000, 3, 500, 1},
        {std::numeric_limits<float>::quiet_NaN(), 100.0f, 1000, 3, 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spent << " s of " << c.duration << " s");
        const float factor = rewardFactor(c.spent, c.duration);
        EXPECT_EQ(rewardAmount(c.coins, factor), c.paidCoins);
        EXPECT_EQ(rewardAmount(c.stars, factor), c.paidStars);
    }
}

TEST(ContractRules, AHugeRewardDoesNotOverflow) {
    EXPECT_EQ(rewardAmount(std::numeric_limits<int>::max(), 1.0f), std::numeric_limits<int>::max());
    EXPECT_GE(rewardAmount(std::numeric_limits<int>::max(), 0.5f), 1'000'000'000);
}

TEST(ContractRules, TheCountdownReadsMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    for (const Case& c : std::vector<Case>{{60.0f, "01:00"}, {59.99f, "00:59"}, {95.0f, "01:35"}, {100.0f, "01:40"},
                                           {20.0f, "00:20"}, {0.5f, "00:00"}, {605.0f, "10:05"}}) {
        EXPECT_EQ(TimerUtil::formatTime(c.seconds), c.shown) << c.seconds;
    }
}

bool onlyPortUnlocked(Islands island) { return island == Islands::Port; }

TEST(ContractRules, TransportsEndingOnALockedIslandAreNotOffered) {
    struct Case {
        const char* what;
        std::vector<TransportTerms> contracts;
        std::vector<int> offered;
    };
    const std::vector<Case> cases = {
        {"round trip on a locked island", {{Islands::Rocky, Islands::Rocky}}, {0}},
        {"to a locked island", {{Islands::City, Islands::Forest}}, {}},
        {"to an unlocked island", {{Islands::City, Islands::Port}}, {0}},
        {"mixed, in order",
         {{Islands::City, Islands::Forest}, {Islands::City, Islands::City}, {Islands::City, Islands::Port},
          {Islands::Port, Islands::Airport}},
         {1, 2}},
        {"none at all", {}, {}},
    };
    std::vector<int> offered;
    for (const Case& c : cases) {
        eligibleTransports(c.contracts, &onlyPortUnlocked, offered);
        EXPECT_EQ(offered, c.offered) << c.what;
    }
}

}  // namespace
