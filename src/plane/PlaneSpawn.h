#pragma once
// Putting an aeroplane into the world: one function for every way a flight with one starts
// (the command line's --vehicle, the mission and training levels), so that each gets the same
// aeroplane set up the same way.
//
// spawnPlane loads "Planes/<vehicleName>" (the name as the level catalogs write it), creates it
// at the pose given, makes it the game manager's current vehicle, gives it the main camera, and
// makes sure the scene services the fixed-wing control record (an InputManager). The pose is
// where the aeroplane stands on its wheels: its origin is at the bottom of its tyres.
//
// A PlaneStartPosition marks where a free flight with an aeroplane starts (the Airport's main
// runway); spawnPlaneAtStart uses the first one in the scene, bringing its island's scenery in
// at once so that the runway is there to stand on.
//
// Main thread only.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class GameObject;
class Transform;
template <class T>
class ClassBuilder;
}  // namespace platform

namespace Aerolith {

class PlaneStartPosition : public platform::Component {
public:
    static void reflect(platform::ClassBuilder<PlaneStartPosition>& b);
};

// "Planes/PLZ 104" for "PLZ 104"; a name that already starts with "Planes/" is kept.
std::string planeResourcePath(std::string_view vehicleName);
bool planeExists(std::string_view vehicleName);

// Null (with the reason logged) when the aeroplane's prefab is missing or broken.
platform::GameObject* spawnPlane(std::string_view vehicleName, const platform::Vector3& position,
                                 const platform::Quaternion& rotation);
// At the scene's first PlaneStartPosition; null when the scene has none.
platform::GameObject* spawnPlaneAtStart(std::string_view vehicleName);

}  // namespace Aerolith
