#pragma once
// Starts a flight in the world scene: prepares the world (GameManager::awakeGame) as the scene's
// components are created, and on the second frame creates the player's helicopter 2 m above the
// recorded start point, to drop onto the pad below it and settle.
//
// A mission or training level flies the aeroplane it names instead, made by levelPlaneSpawner at
// the active object named "LevelStart" (its level's, the only one the level loaders switched
// on). Without a start, a spawner or the aeroplane's prefab the level is flown with the
// helicopter, and the log says why.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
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
    // The active "LevelStart"; none outside a level's scenery.
    static platform::Transform* getLevelStartPosition();

    void awake() override;

    // Set when the flight is in another kind of vehicle (an aeroplane from the command line):
    // the spawn routine calls it instead of creating the helicopter, at the same moment, and the
    // vehicle it returns places itself and takes the camera. Null: the player's helicopter.
    static inline std::function<platform::GameObject*()> vehicleSpawner;
    // Makes a level's aeroplane by its vehicle name at a pose, placed and holding the camera;
    // null when it cannot (logged).
    static inline std::function<platform::GameObject*(std::string_view, const platform::Vector3&,
                                                      const platform::Quaternion&)>
        levelPlaneSpawner;

private:
    platform::Routine loadVehicle();
    // The level's aeroplane at its start; null (the reason logged) when the flight is no level's
    // or its aeroplane cannot be had.
    platform::GameObject* spawnLevelPlane();
};
