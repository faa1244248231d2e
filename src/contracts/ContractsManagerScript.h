#pragma once
// The paid jobs of the open world: the one component through which the contract points, the
// contracts, the cargo hook and the contract pages talk to each other. It remembers the contract
// point the helicopter is at, offers one contract of each type from it, charges the fee when the
// player takes one, starts it, counts its gates or follows its cargo, and when it ends computes
// the reward, credits it and fills the record the result page shows. At most one contract runs.
//
// It reaches the pages and the in-flight display through GameScreens (they live above it).
//
// Each step of a contract goes to the trace as a "contract" record with an "event" (offered,
// taken, checkpoint, hooked, delivered, finished, failed) and, while it runs, "next": where to
// fly now. At the world's start a "world" record lists every contract point, job point, home and
// collectible.
//
// When the flight itself ends (the helicopter destroyed) a running contract ends with it, quietly:
// the death page is what the player sees, not a failed contract over it.
//
// Main thread only. All of its state belongs to the world scene.
#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
}  // namespace platform

namespace Aerolith::Contracts {

class BaseContractScript;
class CheckpointContractScript;
class TransportContractScript;
class GetContractPositionScript;
class Discover_Cargo;

class ContractsManagerScript : public platform::Component {
public:
    struct ContractFinishData {
        ContractType type = ContractType::Checkpoints;
        int rewardInCoins = 0;
        int rewardInStars = 0;
        float spentTime = 0.0f;
        int rewardMaxInCoins = 0;
        int rewardMaxInStars = 0;
        float duration = 0.0f;
    };
    struct ContarctFailData {
        enum class FailReason { TimeFinished = 0, CargoLost = 1 };
        ContractType type = ContractType::Checkpoints;
        int rewardMaxInCoins = 0;
        int rewardMaxInStars = 0;
        float duration = 0.0f;
        FailReason failReason = FailReason::TimeFinished;
        float spentTime = 0.0f;
    };

    static inline platform::Ref<ContractsManagerScript> instance;

    ContractFinishData finishData;
    ContarctFailData failData;
    platform::Ref<GetContractPositionScript> currentContractPosition;
    ContractType contractType = ContractType::Checkpoints;
    bool contractIsGoing = false;
    int totalCheckpointCount = 0;
    int passedCheckpointCount = 0;
    platform::Ref<Discover_Cargo> discoverCargo;
    bool isHelicopterInDeliverPoint = false;
    platform::Ref<TransportContractScript> currentTransportContract;
    platform::Ref<CheckpointContractScript> currentCheckpointContract;

    // From a contract point.
    void onEnterGetContractPosition(GetContractPositionScript& contractPosition);
    // From the contracts page: a fresh pick from the current point (null when it has none).
    BaseContractScript* getNewContractByType(ContractType type);
    bool tryStartContract(ContractType type);
    // The page has drawn both offers; recorded to the trace.
    void recordOffer();

    // From the running contracts. `index` is the gate's place in its course, for the trace.
    void onCheckpointPassed(int index = -1);
    void getCheckpointsCounts(int& total, int& passed) const;
    void onTimerFinish();
    void onGetCargo();
    void onLostCargo();
    // A cargo entered a delivery zone: counts only for the running transport's own cargo and zone.
    void onCargoInDeliveryZone(const platform::GameObject& zone, const platform::GameObject& cargo);
    bool cargoHooked() const { return cargoHooked_; }

    BaseContractScript* getContract(ContractType type) const;
    BaseContractScript* getCurrentContract() const;

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void reflect(platform::ClassBuilder<ContractsManagerScript>& b);

private:
    void startCheckpoints(CheckpointContractScript& contract);
    void startTransport(TransportContractScript& contract);
    void setRewardData();
    void addReward();
    void setFailReason(ContarctFailData::FailReason reason);
    void setCargoHolder(bool state);
    void pointWaypointer(const platform::Vector3& goal);
    void hideWaypointer();
    // The flight is over (death): nothing of the contract is shown any more.
    bool flightEnded() const;
    void endQuietly();
    void recordWorld();

    bool cargoHooked_ = false;
};

}  // namespace Aerolith::Contracts

template <>
struct platform::EnumNames<Aerolith::Contracts::ContractsManagerScript::ContarctFailData::FailReason> {
    static constexpr std::array<std::string_view, 2> names{"TimeFinished", "CargoLost"};
};
