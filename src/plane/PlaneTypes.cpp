/*
 * Enters the flight model, the start marker and PilotFeedbackScript in the type registry, where
 * content can name them.
 */
#include "plane/PlaneTypes.h"

#include "plane/PilotFeedbackScript.h"
#include "plane/PlaneScript.h"
#include "plane/PlaneSpawn.h"
#include "platform/content/Fields.h"

void registerPlaneTypes() {
    platform::TypeRegistry::add<Aerolith::PlaneScript>();
    platform::TypeRegistry::add<Aerolith::PilotFeedbackScript>();
    platform::TypeRegistry::add<Aerolith::PlaneStartPosition>();
}
