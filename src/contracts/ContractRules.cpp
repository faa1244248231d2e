/*
 * Works out what a contract pays and which transports can be offered, from plain values and
 * without shared state.
 */
#include "contracts/ContractRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Aerolith::Contracts {

// Spending 30 of 120 seconds gives 0.75; 90 of 120 would give 0.25 and is raised to 0.5. The
// negated test also catches a NaN duration.
float rewardFactor(float spentTime, float duration) {
    if (!(duration > 0.0f) || std::isnan(spentTime)) return 0.5f;
    return std::clamp(1.0f - spentTime / duration, 0.5f, 1.0f);
}

int rewardAmount(int fullReward, float factor) {
    const float value = factor * static_cast<float>(fullReward);
    // As a float this limit rounds up to 2147483648, so the comparison must be strict to keep the
    // cast in range. Too large a value gives the int maximum; NaN or too large a negative one
    // gives 0.
    constexpr float kLimit = static_cast<float>(std::numeric_limits<int>::max());
    if (!(std::fabs(value) < kLimit)) return value > 0.0f ? std::numeric_limits<int>::max() : 0;
    return static_cast<int>(std::trunc(value));
}

// Without an unlocked callback only round trips are listed.
void eligibleTransports(std::span<const TransportTerms> contracts, IslandUnlocked unlocked, std::vector<int>& out) {
    out.clear();
    for (size_t i = 0; i < contracts.size(); ++i) {
        const TransportTerms& terms = contracts[i];
        if (terms.homeIsland == terms.finalIsland || (unlocked && unlocked(terms.finalIsland)))
            out.push_back(static_cast<int>(i));
    }
}

}  // namespace Aerolith::Contracts
