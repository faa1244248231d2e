#pragma once
// Registers the level components that content may name.
void registerLevelsTypes();
