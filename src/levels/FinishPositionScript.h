#pragma once
// A level's finish zone: a trigger volume in which the aircraft must come to rest facing the
// zone's way (its forward, within maxAngle). Every physics step it rests there counts as a
// valid stop and is reported to the flight's goal rule, which wins the level once every
// checkpoint on the way was passed.
//
// The speed is in the unit of the game's flight speed, whole metres covered in half a second,
// but measured from the aircraft's own body at that moment and in every direction: the flight
// speed of the pilot panel is sampled by the helicopters' state component (an aeroplane has
// none), and it counts only the ground covered, so an aircraft sinking onto the zone, or
// bouncing on it, would count as stopped.
//
// Main thread only.
#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
class Collider;
}  // namespace platform

class FinishPositionScript : public platform::Component {
public:
    float maxSpeed = 0.3f;  // in flight-speed units: whole metres per 0.5 s
    float maxAngle = 15.0f; // degrees between the aircraft's forward and the zone's

    void onTriggerStay(platform::Collider& other) override;
    // True when the aircraft is slow enough and aligned with the zone.
    bool onFinalPosition();
    // The speed onFinalPosition compares with maxSpeed.
    float currentFlightSpeed() const;

    static void reflect(platform::ClassBuilder<FinishPositionScript>& b);

private:
    bool stopTraced_ = false;
};
