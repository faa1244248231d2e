#include "contracts/ContractsTypes.h"

#include "contracts/CargoHook.h"
#include "contracts/ContractContent.h"
#include "contracts/CheckpointContractScript.h"
#include "contracts/ContractsManagerScript.h"
#include "contracts/TransportContractScript.h"
#include "contracts/WorldPoints.h"
#include "platform/content/Content.h"
#include "platform/content/TypeRegistry.h"

namespace {

// The mission checkpoints elsewhere share the simple name; content names this one in full.
template <class T>
void addQualified(std::string name) {
    static platform::ClassInfo info = platform::classInfoOf<T>();
    info.name_ = std::move(name);
    platform::TypeRegistry::add(info);
}

}  // namespace

void registerContractsTypes() {
    using platform::TypeRegistry;
    using namespace Aerolith::Contracts;
    TypeRegistry::add<ContractsManagerScript>();
    TypeRegistry::add<CheckpointContractScript>();
    addQualified<CheckpointScript>("Aerolith.Contracts.CheckpointScript");
    TypeRegistry::add<TransportContractScript>();
    TypeRegistry::add<CargoDeliveryPositionScript>();
    TypeRegistry::add<Hook_Parameters>();
    TypeRegistry::add<Cargo_Connection>();
    TypeRegistry::add<Discover_Cargo>();
    TypeRegistry::add<GetContractPositionScript>();
    TypeRegistry::add<JobPositionScript>();
    TypeRegistry::add<Aerolith::HomePositionScript>();
    TypeRegistry::add<Aerolith::CointStarScript>();
    platform::addContentCheck(&checkContractContent);
}
