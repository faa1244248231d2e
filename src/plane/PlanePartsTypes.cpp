/*
 * Registers the components of PlaneParts.h and PlaneGear.h, together with GearScript, in one call;
 * a new component there needs its own add line here before content can name it.
 */
#include "plane/PlanePartsTypes.h"

#include "plane/GearScript.h"

#include "plane/PlaneGear.h"
#include "plane/PlaneParts.h"
#include "platform/content/Fields.h"

void registerPlanePartsTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<PlaneAileron>();
    TypeRegistry::add<PlaneLeftAileron>();
    TypeRegistry::add<PlaneRightAileron>();
    TypeRegistry::add<PlaneRudder>();
    TypeRegistry::add<PlaneCabinJoystick>();
    TypeRegistry::add<PlaneFlaps>();
    TypeRegistry::add<FlapsScript>();
    TypeRegistry::add<PlanePropellerScript>();
    TypeRegistry::add<AnimateGear>();
    TypeRegistry::add<GearLight>();
    TypeRegistry::add<PA46>();
    TypeRegistry::add<ActivateTrails>();
    TypeRegistry::add<Aerolith::GearScript>();
}
