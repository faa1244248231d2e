#pragma once
// Starts a flight in the world scene: prepares the world (GameManager::awakeGame) as the scene's
// components are created, and on the second frame creates the player's helicopter 2 m above the
// recorded start point, to drop onto the pad below it and settle.
//
// A mission or training level flies the aircraft it names instead ("Planes/" + its vehicle
// name), created exactly at the active object named "LevelStart" (its level's, the only one the
// level loaders have switched on). Without that prefab the level is flown with the helicopter.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {
class Transform;
}

class SelectedVehicleLoaderScript : public platform::Component {
public:
    // The marker of the recorded start point; else the first marker found; none without markers.
    // Markers of hidden (locked) islands do not count: nothing there to land on.
    platform::Transform* getStartPosition() const;
    // The active "LevelStart"; none outside a level's scenery.
    static platform::Transform* getLevelStartPosition();
    // "Planes/<vehicle name>" of the current level; empty outside missions and training.
    static std::string levelVehiclePath();

    void awake() override;

private:
    platform::Routine loadVehicle();
};
