#pragma once
// Registers the world environment's classes with the content loader.
void registerWorldTypes();
