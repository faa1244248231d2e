#pragma once
// The engine layer's own component classes that content may name ("Button", "Slider", ...).

namespace platform {

// Adds them to the TypeRegistry; call once at start-up, before any content is read.
void registerPlatformTypes();

}  // namespace platform
