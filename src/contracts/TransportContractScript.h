#pragma once
// A cargo transport: pick the cargo up with the helicopter's hook, carry it into the delivery
// zone and let go of it there. Every end of the contract puts the cargo back where it stood when
// the contract started.
//
// The cargo is a world object tagged "cargo" with a rigid body; the delivery zone a trigger
// volume with a CargoDeliveryPositionScript, which tells the contracts manager once the cargo has
// been inside it.
//
// Designer fields: the base's, cargoObject, finishPosition.
// Main thread only.
#include "contracts/BaseContractScript.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

namespace Aerolith::Contracts {

class TransportContractScript : public BaseContractScript {
public:
    platform::Ref<platform::GameObject> cargoObject;
    platform::Ref<platform::GameObject> finishPosition;
    platform::Vector3 cargoPosition{0.0f};
    platform::Quaternion cargoRoration{1.0f, 0.0f, 0.0f, 0.0f};

    void startContract() override;
    void resetContract() override;
    platform::Vector3 getCargoPosition() const;
    platform::Vector3 getFinishPosition() const;
    platform::Vector3 nextGoal() const override;

    static void reflect(platform::ClassBuilder<TransportContractScript>& b);

private:
    bool cargoSaved_ = false;
};

class CargoDeliveryPositionScript : public platform::Component {
public:
    void onTriggerEnter(platform::Collider& other) override;

    static void reflect(platform::ClassBuilder<CargoDeliveryPositionScript>& b);
};

}  // namespace Aerolith::Contracts
