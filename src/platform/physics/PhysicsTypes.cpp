#include "platform/physics/PhysicsTypes.h"

#include "platform/content/Fields.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/Physics.h"

namespace platform {

void registerPhysicsTypes() {
    TypeRegistry::add<Rigidbody>();
    TypeRegistry::add<BoxCollider>();
    TypeRegistry::add<SphereCollider>();
    TypeRegistry::add<CapsuleCollider>();
    TypeRegistry::add<HeightfieldCollider>();
    TypeRegistry::add<FixedJoint>();
    TypeRegistry::add<WheelCollider>();
}

}  // namespace platform
