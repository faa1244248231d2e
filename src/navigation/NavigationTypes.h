#pragma once
// Adds the navigation components to the TypeRegistry.
void registerNavigationTypes();
