#pragma once
// The common part of every contract: its terms (fee, time limit, reward, islands) and its
// countdown. A contract is a world object under a contract point: inactive while it is only on
// offer, active while it runs. The checkpoint and the transport contract derive from it.
//
// The countdown is a frame-stepped routine on the contract: it starts from `duration`, shows
// what is left on the in-flight display before each frame's scaled time is taken off (so a
// stopped clock, as on every contract page, stops it too) and, once nothing is left, tells the
// contracts manager, which records the timeout and opens the failed page.
//
// Designer fields: duration, cost, rewardInCoins, rewardInStars, homeIsland, finalIsland.
// Main thread only.
#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith::Contracts {

class BaseContractScript : public platform::Component {
public:
    float duration = 60.0f;
    int cost = 0;
    int rewardInCoins = 0;
    int rewardInStars = 0;
    Islands homeIsland = Islands::City;
    Islands finalIsland = Islands::City;
    float timer = 0.0f;  // seconds left; set to duration when the countdown starts

    Islands getHomeIsland() const { return homeIsland; }
    Islands getFinalIsland() const { return finalIsland; }
    int getCost() const { return cost; }
    float getDuration() const { return duration; }
    int getRewardInCoins() const { return rewardInCoins; }
    int getRewardInStars() const { return rewardInStars; }
    // |duration - timer|.
    float getSpentTime() const;
    // Where the player should fly next, for the trace and the waypointer; the contract's own
    // position when it has nothing better.
    virtual platform::Vector3 nextGoal() const;

    virtual void startContract();
    // Stops the countdown, then resets through the subclass.
    virtual void finishContract();
    virtual void resetContract();
    virtual platform::Routine contractTimer();

    static void reflect(platform::ClassBuilder<BaseContractScript>& b);
};

}  // namespace Aerolith::Contracts
