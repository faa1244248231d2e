/*
 * Makes the rigid body, collider, joint and wheel components known to the TypeRegistry; the
 * Collider base is left out, only its concrete shapes are added.
 */
#include "platform/PhysicsTypes.h"

#include "platform/Fields.h"
#include "platform/Physics.h"
#include "platform/TypeRegistry.h"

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
