#pragma once
// Registers the fixed-wing classes that content may name.
void registerPlaneTypes();
