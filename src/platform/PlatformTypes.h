#pragma once
// The engine layer's own classes that content may name ("Button", "Joystick", "Vector2Variable", ...).

namespace platform {

// Adds them, with those of physics, audio and layout, to the TypeRegistry; call once at
// start-up, before any content is read.
void registerPlatformTypes();

}  // namespace platform
