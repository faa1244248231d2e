#pragma once
// Makes the game's sound classes, and the look-and-sound components of the helicopter models,
// known to the content loader by class name. The application calls this once at start-up,
// before anything is loaded.
void registerAudioGameTypes();
