#pragma once
// The arithmetic of contracts, kept apart from the components so it can be checked on its own.
#include <span>
#include <vector>

#include "common/SharedTypes.h"

namespace Aerolith::Contracts {

// The share of the full reward a contract pays: 1 with its whole time left, falling with the time
// used, never below half. A contract without a time limit pays half: it cannot have been quick.
float rewardFactor(float spentTime, float duration);
// factor x full, in single precision, truncated toward zero.
int rewardAmount(int fullReward, float factor);

// What a transport contract needs to be offered: the island it ends on is open to the player, or
// it ends on the island where it starts.
struct TransportTerms {
    Islands homeIsland = Islands::City;
    Islands finalIsland = Islands::City;
};
using IslandUnlocked = bool (*)(Islands);
// Indices of the offerable contracts, in their order.
void eligibleTransports(std::span<const TransportTerms> contracts, IslandUnlocked unlocked, std::vector<int>& out);

}  // namespace Aerolith::Contracts
