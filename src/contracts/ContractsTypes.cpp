/*
 * Hands the component classes of the contracts and of the open world's points to the type
 * registry, and adds one content check for them.
 */
#include "contracts/ContractsTypes.h"

#include "contracts/AirTargetCourse.h"
#include "contracts/CargoHook.h"
#include "contracts/ContractContent.h"
#include "contracts/CheckpointContractScript.h"
#include "contracts/ContractsManagerScript.h"
#include "contracts/TransportContractScript.h"
#include "contracts/WorldPoints.h"
#include "platform/content/Content.h"
#include "platform/content/TypeRegistry.h"

void registerContractsTypes() {
    using platform::TypeRegistry;
    using namespace Aerolith::Contracts;
    TypeRegistry::add<ContractsManagerScript>();
    TypeRegistry::add<CheckpointContractScript>();
    // addAs takes the name as it is written here, while the other calls leave it to the registry.
    // The string is this class's identity in the registry, so it must stay the same when the class
    // is renamed or moved.
    TypeRegistry::addAs<CheckpointScript>("Aerolith.Contracts.CheckpointScript");
    TypeRegistry::add<TransportContractScript>();
    TypeRegistry::add<CargoDeliveryPositionScript>();
    TypeRegistry::add<Hook_Parameters>();
    TypeRegistry::add<Cargo_Connection>();
    TypeRegistry::add<Discover_Cargo>();
    TypeRegistry::add<GetContractPositionScript>();
    TypeRegistry::add<JobPositionScript>();
    TypeRegistry::add<Aerolith::HomePositionScript>();
    TypeRegistry::add<Aerolith::CointStarScript>();
    TypeRegistry::add<CheckPointController>();
    TypeRegistry::add<CheckPoint>();
    platform::addContentCheck(&checkContractContent);
}
