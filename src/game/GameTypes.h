#pragma once
// Registers the game-flow classes that content may name.
void registerGameTypes();
