#pragma once
// Starts a flight in the world scene: prepares the world (GameManager::awakeGame) as the scene's
// components are created, and on the second frame creates the player's helicopter 2 m above the
// recorded start point, to drop onto the pad below it and settle.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
class Transform;
}

class SelectedVehicleLoaderScript : public platform::Component {
public:
    // The marker of the recorded start point; else the first marker found; none without markers.
    // Markers of hidden (locked) islands do not count: nothing there to land on.
    platform::Transform* getStartPosition() const;

    void awake() override;

    // Set when the flight is in another kind of vehicle (an aeroplane from the command line):
    // the spawn routine calls it instead of creating the helicopter, at the same moment, and the
    // vehicle it returns places itself and takes the camera. Null: the player's helicopter.
    static inline std::function<platform::GameObject*()> vehicleSpawner;

private:
    platform::Routine loadVehicle();
};
