#pragma once
// Adds the aeroplane's classes that content may name to the TypeRegistry.
void registerPlanePartsTypes();
