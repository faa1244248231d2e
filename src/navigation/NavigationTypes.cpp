/*
 * Enters WaypointerScript in the type registry, the one type added here.
 */
#include "navigation/NavigationTypes.h"

#include "navigation/WaypointerScript.h"
#include "platform/content/Fields.h"

void registerNavigationTypes() { platform::TypeRegistry::add<Aerolith::WaypointerScript>(); }
