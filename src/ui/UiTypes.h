#pragma once
// Makes the interface classes, and the flight cameras, known to the content loader by class name.
// The application calls this once at start-up, before anything is loaded.
void registerUiTypes();
