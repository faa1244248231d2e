/*
 * Takes one contract at a time from offer to result. Entering a contract point stores that point,
 * getNewContractByType() draws a contract of each type from it, and tryStartContract() charges the
 * cost and starts the chosen one. After that, reports of passed gates, hooked or lost cargo and
 * the timer drive the run, and contractIsGoing decides whether such a report can still produce a
 * result. Results are written to finishData or failData before the screens are told, and each
 * stage is also recorded in the trace.
 */
#include "contracts/ContractsManagerScript.h"

#include <string>
#include <vector>

#include "contracts/BaseContractScript.h"
#include "contracts/CargoHook.h"
#include "contracts/CheckpointContractScript.h"
#include "contracts/ContractRules.h"
#include "contracts/TransportContractScript.h"
#include "contracts/WorldPoints.h"
#include "game/GameManager.h"
#include "game/GameScreens.h"
#include "helicopter/HelicopterVisualEffetsScript.h"
#include "navigation/WaypointerScript.h"
#include "platform/content/Fields.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "progress/IslandLoaderScript.h"
#include "progress/PlayerModel.h"
#include "radar/RadarSystem.h"

namespace Aerolith::Contracts {

namespace {

// Null when there are no screens, so callers test the result and the contract runs on without a
// display.
ContractDisplay* display() {
    GameScreens* screens = GameScreens::current();
    return screens ? screens->contractDisplay() : nullptr;
}

const char* contractName(const BaseContractScript* contract) {
    return contract ? contract->gameObject().name().c_str() : "";
}

}  // namespace

void ContractsManagerScript::awake() {
    instance = this;
    contractIsGoing = false;
    // Cargo hangs under the helicopter: a bump of the two is not a crash of the helicopter.
    const int player = platform::Layers::nameToLayer("Player");
    const int cargoLayer = platform::Layers::nameToLayer("Cargo");
    // A negative index means the layer name is not known, so the pair is set only when both names
    // were found.
    if (player >= 0 && cargoLayer >= 0) platform::Physics::ignoreLayerCollision(player, cargoLayer);
}

void ContractsManagerScript::start() { recordWorld(); }

// Clears the shared pointer only if it still refers to this object, so a manager that has already
// taken over in awake() is not lost when an older one goes.
void ContractsManagerScript::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void ContractsManagerScript::recordWorld() {
    // Leaves before the four searches through all objects, so a game that is not being traced pays
    // nothing for them.
    if (!platform::Trace::current()) return;
    std::vector<platform::TracePlace> points, jobs, homes, collectibles;
    std::vector<GetContractPositionScript*> contractPoints;
    platform::findObjectsOfType(contractPoints, true);
    for (const GetContractPositionScript* p : contractPoints)
        points.push_back({platform::enumName(p->island), p->gameObject().name(), p->transform().position()});
    std::vector<JobPositionScript*> jobPoints;
    platform::findObjectsOfType(jobPoints, true);
    for (JobPositionScript* p : jobPoints) {
        // A job point names no island of its own: it is the island whose root it stands under.
        const auto* root = p->gameObject().getComponentInParent<IslandLoaderScript>();
        // A job point without an island root above it is still recorded, with an empty island
        // name.
        jobs.push_back({root ? platform::enumName(root->island) : std::string_view(), p->gameObject().name(),
                        p->transform().position()});
    }
    std::vector<HomePositionScript*> homePoints;
    platform::findObjectsOfType(homePoints, true);
    for (const HomePositionScript* p : homePoints)
        homes.push_back({platform::enumName(p->island), p->gameObject().name(), p->transform().position()});
    std::vector<CointStarScript*> coins;
    platform::findObjectsOfType(coins, true);
    for (const CointStarScript* p : coins)
        collectibles.push_back({platform::enumName(p->island), p->gameObject().name(), p->transform().position()});
    // The spans only view the local vectors, which therefore have to stay alive and unchanged
    // until this call returns.
    platform::Trace::record("world", {{"contractPoints", std::span<const platform::TracePlace>(points)},
                                      {"jobPoints", std::span<const platform::TracePlace>(jobs)},
                                      {"homes", std::span<const platform::TracePlace>(homes)},
                                      {"collectibles", std::span<const platform::TracePlace>(collectibles)}});
}

void ContractsManagerScript::onEnterGetContractPosition(GetContractPositionScript& contractPosition) {
    // Stored before the screens are told, because getNewContractByType() draws from this point and
    // gives nothing without it.
    currentContractPosition = &contractPosition;
    if (GameScreens* screens = GameScreens::current()) screens->onEnterGetContractPosition();
    // The point turns inactive for the offer and its neighbours may change; the radar looks again.
    if (Aerolith::FreeModeRadarSystem* radar = Aerolith::FreeModeRadarSystem::instance.get()) radar->Refresh();
}

// Replaces the stored offer of this type even when the point has none: the cast of a null pointer
// is null, so an offer from an earlier point cannot be started by mistake. A contract of the wrong
// class is stored as null too, although it is still returned.
BaseContractScript* ContractsManagerScript::getNewContractByType(ContractType type) {
    GetContractPositionScript* point = currentContractPosition.get();
    BaseContractScript* contract = point ? point->getContract(type) : nullptr;
    if (type == ContractType::Checkpoints) {
        currentCheckpointContract = dynamic_cast<CheckpointContractScript*>(contract);
    } else {
        currentTransportContract = dynamic_cast<TransportContractScript*>(contract);
    }
    return contract;
}

// Writes both offers in one record. A missing one appears with an empty name and zeros, so the
// record has the same keys either way.
void ContractsManagerScript::recordOffer() {
    const CheckpointContractScript* checkpoint = currentCheckpointContract.get();
    const TransportContractScript* transport = currentTransportContract.get();
    const GetContractPositionScript* point = currentContractPosition.get();
    platform::Trace::record(
        "contract",
        {{"event", "offered"},
         {"point", point ? std::string_view(point->gameObject().name()) : std::string_view()},
         {"checkpoints", contractName(checkpoint)},
         {"checkpointsCost", checkpoint ? checkpoint->cost : 0},
         {"checkpointsCoins", checkpoint ? checkpoint->rewardInCoins : 0},
         {"checkpointsStars", checkpoint ? checkpoint->rewardInStars : 0},
         {"checkpointsDuration", checkpoint ? checkpoint->duration : 0.0f},
         {"transport", contractName(transport)},
         {"transportCost", transport ? transport->cost : 0},
         {"transportCoins", transport ? transport->rewardInCoins : 0},
         {"transportStars", transport ? transport->rewardInStars : 0},
         {"transportDuration", transport ? transport->duration : 0.0f},
         {"transportFinal", transport ? platform::enumName(transport->finalIsland) : std::string_view()}});
}

BaseContractScript* ContractsManagerScript::getContract(ContractType type) const {
    if (type == ContractType::Checkpoints) return currentCheckpointContract.get();
    return currentTransportContract.get();
}

// contractType is set when a contract starts and keeps its value after the end, so this means the
// contract type started last, not necessarily one that is still running.
BaseContractScript* ContractsManagerScript::getCurrentContract() const { return getContract(contractType); }

// Everything that can refuse comes before the first change of state, and the payment comes last
// among the tests, so a refused start costs no coins and leaves a running contract untouched.
bool ContractsManagerScript::tryStartContract(ContractType type) {
    BaseContractScript* contract = getContract(type);
    // Nothing on offer (a point without a contract of this type), or one already running.
    if (!contract || contractIsGoing) return false;
    if (!PlayerModel::spendCoins(contract->cost)) return false;
    // The flag and the type are set before the contract starts, because the event handlers and
    // getCurrentContract() rely on both.
    contractIsGoing = true;
    contractType = type;
    cargoHooked_ = false;
    if (type == ContractType::Checkpoints) {
        // The casts hold because getContract() takes the contract from the field that has exactly
        // this class for the given type.
        startCheckpoints(static_cast<CheckpointContractScript&>(*contract));
    } else {
        startTransport(static_cast<TransportContractScript&>(*contract));
    }
    // Recorded after the start, so the coins are those left after paying and the next goal comes
    // from a contract that is already running.
    platform::Trace::record("contract", {{"event", "taken"},
                                         {"contractType", type},
                                         {"name", contract->gameObject().name()},
                                         {"cost", contract->cost},
                                         {"coins", PlayerModel::coins()},
                                         {"next", contract->nextGoal()}});
    return true;
}

// Both counters are set before the display is switched on, since getCheckpointsCounts() hands them
// out. Asking for the count also fills the course if it has not been collected yet.
void ContractsManagerScript::startCheckpoints(CheckpointContractScript& contract) {
    passedCheckpointCount = 0;
    totalCheckpointCount = contract.getCheckpointsCount();
    contract.startContract();
    if (ContractDisplay* shown = display()) shown->setCheckpointInfo(true);
}

void ContractsManagerScript::startTransport(TransportContractScript& contract) {
    // Clears the mark of an earlier delivery. If it stayed set, losing the new cargo anywhere
    // would count as a finished job.
    isHelicopterInDeliverPoint = false;
    contract.startContract();
    // The arrow leads to the cargo first; onGetCargo() turns it to the drop zone once the cargo is
    // hooked.
    pointWaypointer(contract.getCargoPosition());
    if (ContractDisplay* shown = display()) shown->setCargoButton(true);
    setCargoHolder(true);
}

// Counts passes instead of looking at which gate it was, because gates may be taken in any order;
// the index only goes into the trace. A gate hides itself before it reports, so it does not count
// twice in a run. With three gates, the first two passes only update the display and the third
// pays out and ends the contract.
void ContractsManagerScript::onCheckpointPassed(int index) {
    CheckpointContractScript* contract = currentCheckpointContract.get();
    if (!contractIsGoing || contractType != ContractType::Checkpoints || !contract) return;
    ++passedCheckpointCount;
    platform::Trace::record("contract", {{"event", "checkpoint"},
                                         {"index", index},
                                         {"passed", passedCheckpointCount},
                                         {"total", totalCheckpointCount},
                                         {"next", contract->nextGoal()}});
    // Once the flight itself is over, even the last gate brings no reward and no result screen.
    if (GameManager::instance().isGameFinished) {
        endQuietly();
        return;
    }
    if (passedCheckpointCount >= totalCheckpointCount) {
        // The order matters: the reward is worked out while the contract still runs, the screens
        // are told with finishData already filled, and addReward() pays from the same numbers. The
        // contract is closed only after that.
        setRewardData();
        if (GameScreens* screens = GameScreens::current()) screens->onContractFinished();
        addReward();
        contractIsGoing = false;
        contract->finishContract();
        platform::Trace::record("contract", {{"event", "finished"},
                                             {"contractType", ContractType::Checkpoints},
                                             {"coins", finishData.rewardInCoins},
                                             {"stars", finishData.rewardInStars},
                                             {"spent", finishData.spentTime}});
    }
    if (ContractDisplay* shown = display()) shown->setCheckpointCount();
}

void ContractsManagerScript::getCheckpointsCounts(int& total, int& passed) const {
    total = totalCheckpointCount;
    passed = passedCheckpointCount;
}

void ContractsManagerScript::onTimerFinish() {
    // A timer that runs out after the contract has ended must not turn its result into a failure.
    if (!contractIsGoing) return;
    if (GameManager::instance().isGameFinished) {
        endQuietly();
        return;
    }
    setFailReason(ContarctFailData::FailReason::TimeFinished);
    if (GameScreens* screens = GameScreens::current()) screens->onContractFailed();
    // Cleared before the cargo is released: if the release is reported back through onLostCargo(),
    // that method finds no running contract and only tidies up the arrow and the holder.
    contractIsGoing = false;
    // A cargo still on the hook would be pulled back to its place with the hook: let it go.
    if (Discover_Cargo* finder = discoverCargo.get()) finder->letGoCargo();
    hideWaypointer();
    setCargoHolder(false);
    platform::Trace::record("contract", {{"event", "failed"},
                                         {"contractType", failData.type},
                                         {"reason", failData.failReason},
                                         {"spent", failData.spentTime}});
}

void ContractsManagerScript::onGetCargo() {
    TransportContractScript* contract = currentTransportContract.get();
    if (!contractIsGoing || !contract) return;
    cargoHooked_ = true;
    pointWaypointer(contract->getFinishPosition());
    platform::Trace::record("contract", {{"event", "hooked"}, {"next", contract->getFinishPosition()}});
}

// Only marks the cargo as having arrived. The job is paid in onLostCargo(), when the cargo comes
// off the hook, so reaching the zone with the cargo still attached does not end the contract.
void ContractsManagerScript::onCargoInDeliveryZone(const platform::GameObject& zone, const platform::GameObject& cargo) {
    const TransportContractScript* contract = currentTransportContract.get();
    if (!contractIsGoing || contractType != ContractType::Transport || !contract) return;
    // Compares the objects themselves, so another job's cargo with the same name or tag does not
    // count.
    if (contract->cargoObject.get() != &cargo) return;
    const platform::GameObject* finish = contract->finishPosition.get();
    bool ours = false;
    // Walks from the touched zone up through its parents, so a trigger placed anywhere below
    // finishPosition counts as the drop zone. If finishPosition is unset, nothing matches and the
    // cargo cannot be delivered.
    for (const platform::Transform* t = &zone.transform(); t && !ours; t = t->parent()) ours = &t->gameObject() == finish;
    // Cargo that swings in and out of the zone reports again; only the first arrival is recorded.
    if (!ours || isHelicopterInDeliverPoint) return;
    isHelicopterInDeliverPoint = true;
    platform::Trace::record("contract", {{"event", "delivered"}, {"next", contract->getFinishPosition()}});
}

// Decides the result of a transport when the cargo leaves the hook: a finished job if it had
// reached the drop zone before, a failed one if not. The arrow and the holder are put away first,
// whatever the outcome, so this also works as cleanup when no contract is running.
void ContractsManagerScript::onLostCargo() {
    TransportContractScript* contract = currentTransportContract.get();
    hideWaypointer();
    setCargoHolder(false);
    cargoHooked_ = false;
    // A contract that already ended (its time ran out) lets its cargo go without a second result.
    if (!contractIsGoing || !contract) return;
    if (GameManager::instance().isGameFinished) {
        endQuietly();
        return;
    }
    // Filled before the outcome is chosen; the delivered branch works from finishData instead.
    setFailReason(ContarctFailData::FailReason::CargoLost);
    GameScreens* screens = GameScreens::current();
    if (isHelicopterInDeliverPoint) {
        // Must come before addReward(), which pays whatever finishData holds and would otherwise
        // repeat the amounts of an earlier job.
        setRewardData();
        if (screens) screens->onContractFinished();
        addReward();
        contract->finishContract();
        platform::Trace::record("contract", {{"event", "finished"},
                                             {"contractType", ContractType::Transport},
                                             {"coins", finishData.rewardInCoins},
                                             {"stars", finishData.rewardInStars},
                                             {"spent", finishData.spentTime}});
    } else {
        if (screens) screens->onContractFailed();
        // A lost cargo resets the contract instead of finishing it, and nothing is paid; the cost
        // taken at the start is not given back here.
        contract->resetContract();
        platform::Trace::record("contract", {{"event", "failed"},
                                             {"contractType", failData.type},
                                             {"reason", failData.failReason},
                                             {"spent", failData.spentTime}});
    }
    contractIsGoing = false;
}

// Ends a run that the end of the flight has overtaken: the contract is closed as usual, but
// finishData and failData stay as they were, no coins or stars are paid and no result screen is
// asked for.
void ContractsManagerScript::endQuietly() {
    BaseContractScript* contract = getCurrentContract();
    contractIsGoing = false;
    hideWaypointer();
    if (contract) contract->finishContract();
    platform::Trace::record("contract", {{"event", "ended"}, {"reason", "flight over"}});
}

// Coins and stars are scaled by the same factor and cut to whole numbers separately. With 200
// coins and 3 stars, 30 of 120 seconds used gives 0.75, so 150 coins and 2 stars. The full amounts
// are kept beside them, so what was paid can be compared with what was possible.
void ContractsManagerScript::setRewardData() {
    const BaseContractScript* contract = getCurrentContract();
    if (!contract) return;
    const float factor = rewardFactor(contract->getSpentTime(), contract->duration);
    finishData.rewardInCoins = rewardAmount(contract->rewardInCoins, factor);
    finishData.rewardInStars = rewardAmount(contract->rewardInStars, factor);
    finishData.type = contractType;
    finishData.spentTime = contract->getSpentTime();
    finishData.rewardMaxInCoins = contract->rewardInCoins;
    finishData.rewardMaxInStars = contract->rewardInStars;
    finishData.duration = contract->duration;
}

// Pays on each call, so it must run once per finished contract and only after setRewardData().
void ContractsManagerScript::addReward() {
    PlayerModel::earnCoins(finishData.rewardInCoins);
    PlayerModel::earnStars(finishData.rewardInStars);
}

// The amounts stored here are the full rewards that were missed, not scaled by time. Without a
// current contract failData keeps its earlier content.
void ContractsManagerScript::setFailReason(ContarctFailData::FailReason reason) {
    const BaseContractScript* contract = getCurrentContract();
    if (!contract) return;
    failData.type = contractType;
    failData.rewardMaxInCoins = contract->rewardInCoins;
    failData.rewardMaxInStars = contract->rewardInStars;
    failData.spentTime = contract->getSpentTime();
    failData.duration = contract->duration;
    failData.failReason = reason;
}

// Looks the effects up on the current vehicle each time, inactive children included, so it follows
// a change of helicopter. Without a vehicle or the effects component it does nothing.
void ContractsManagerScript::setCargoHolder(bool state) {
    platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    if (!vehicle) return;
    if (auto* effects = vehicle->gameObject().getComponentInChildren<Helicopter::HelicopterVisualEffetsScript>(true))
        effects->setCargoHolder(state);
}

// The arrow is optional: a scene without one still runs its contracts, just without guidance.
void ContractsManagerScript::pointWaypointer(const platform::Vector3& goal) {
    if (WaypointerScript* arrow = WaypointerScript::instance.get()) arrow->enableArrow(goal);
}

void ContractsManagerScript::hideWaypointer() {
    if (WaypointerScript* arrow = WaypointerScript::instance.get()) arrow->disableArrow();
}

void ContractsManagerScript::reflect(platform::ClassBuilder<ContractsManagerScript>&) {}

}  // namespace Aerolith::Contracts
