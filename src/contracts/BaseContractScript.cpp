#include "contracts/BaseContractScript.h"

#include <cmath>

#include "contracts/ContractsManagerScript.h"
#include "game/GameScreens.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Aerolith::Contracts {

float BaseContractScript::getSpentTime() const { return std::fabs(duration - timer); }

platform::Vector3 BaseContractScript::nextGoal() const { return transform().position(); }

void BaseContractScript::startContract() {
    gameObject().setActive(true);
    startRoutine(contractTimer());
}

void BaseContractScript::finishContract() {
    stopAllRoutines();
    resetContract();
}

void BaseContractScript::resetContract() { gameObject().setActive(false); }

platform::Routine BaseContractScript::contractTimer() {
    timer = duration;
    // A contract without time fails on its first step, but not inside the very call that takes
    // it: the page that took it changes back to the flight afterwards and would cover the result.
    if (!(timer > 0.0f)) co_await platform::nextFrame();
    while (timer > 0.0f) {
        if (GameScreens* screens = GameScreens::current()) {
            if (ContractDisplay* display = screens->contractDisplay()) display->setTimer(timer);
        }
        timer -= platform::Time::deltaTime();
        co_await platform::nextFrame();
    }
    if (ContractsManagerScript* manager = ContractsManagerScript::instance.get()) manager->onTimerFinish();
    finishContract();
}

void BaseContractScript::reflect(platform::ClassBuilder<BaseContractScript>& b) {
    b.field("duration", &BaseContractScript::duration);
    b.field("cost", &BaseContractScript::cost);
    b.field("rewardInCoins", &BaseContractScript::rewardInCoins);
    b.field("rewardInStars", &BaseContractScript::rewardInStars);
    b.field("homeIsland", &BaseContractScript::homeIsland);
    b.field("finalIsland", &BaseContractScript::finalIsland);
}

}  // namespace Aerolith::Contracts
