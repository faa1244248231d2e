#pragma once
// Adds the radar components to the TypeRegistry.
void registerRadarTypes();
