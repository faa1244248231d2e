/*
 * Remembers where a contract's cargo stood when the contract started and puts it back there on
 * reset. While the contract runs it also answers where to fly next, and that depends on the
 * contracts manager, which knows whether the cargo is on the hook. The delivery zone's trigger
 * holds no state and reports the cargo to the same manager.
 */
#include "contracts/TransportContractScript.h"

#include "contracts/ContractsManagerScript.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"

namespace Aerolith::Contracts {

// The place is read anew at each start, so a later reset returns the cargo to where the latest
// start found it, not to where the world first had it.
void TransportContractScript::startContract() {
    BaseContractScript::startContract();
    if (platform::GameObject* cargo = cargoObject.get()) {
        cargoPosition = cargo->transform().position();
        cargoRoration = cargo->transform().rotation();
        cargoSaved_ = true;
    }
}

void TransportContractScript::resetContract() {
    BaseContractScript::resetContract();
    platform::GameObject* cargo = cargoObject.get();
    // Before the first start there is no saved place: the cargo has not moved from its own.
    if (!cargo || !cargoSaved_) return;
    cargo->transform().setPosition(cargoPosition);
    cargo->transform().setRotation(cargoRoration);
    // Put back at rest: a cargo that fell off a moving hook must not slide away from its place.
    if (auto* body = cargo->getComponent<platform::Rigidbody>()) {
        body->setVelocity(platform::Vector3(0.0f));
        body->setAngularVelocity(platform::Vector3(0.0f));
    }
}

// With the cargo object gone, the contract's own position stands in, so callers always get a point
// to show.
platform::Vector3 TransportContractScript::getCargoPosition() const {
    const platform::GameObject* cargo = cargoObject.get();
    return cargo ? cargo->transform().position() : transform().position();
}

platform::Vector3 TransportContractScript::getFinishPosition() const {
    const platform::GameObject* finish = finishPosition.get();
    return finish ? finish->transform().position() : transform().position();
}

// Worked out on each call from the manager's hook state: a cargo dropped on the way makes the goal
// the cargo again. Without a manager the goal is the cargo too.
platform::Vector3 TransportContractScript::nextGoal() const {
    const ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    return manager && manager->cargoHooked() ? getFinishPosition() : getCargoPosition();
}

void TransportContractScript::reflect(platform::ClassBuilder<TransportContractScript>& b) {
    b.inherit<BaseContractScript>();
    b.field("cargoObject", &TransportContractScript::cargoObject);
    b.field("finishPosition", &TransportContractScript::finishPosition);
}

void CargoDeliveryPositionScript::onTriggerEnter(platform::Collider& other) {
    if (!other.gameObject().compareTag("cargo")) return;
    if (ContractsManagerScript* manager = ContractsManagerScript::instance.get()) manager->onCargoInDeliveryZone(gameObject(), other.gameObject());
}

void CargoDeliveryPositionScript::reflect(platform::ClassBuilder<CargoDeliveryPositionScript>&) {}

}  // namespace Aerolith::Contracts
