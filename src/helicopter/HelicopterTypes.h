#pragma once
// Makes the helicopter classes known to the content loader by class name. The application calls
// this once at start-up, before anything is loaded.
void registerHelicopterTypes();
