#pragma once
namespace platform {
// Adds the clip asset and the two players to the TypeRegistry.
void registerAnimTypes();
}  // namespace platform
