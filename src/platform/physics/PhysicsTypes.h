#pragma once
// The physics component classes that content may name ("Rigidbody", "BoxCollider", ...).

namespace platform {

// Adds them to the TypeRegistry; call once at start-up, before any content is read.
void registerPhysicsTypes();

}  // namespace platform
