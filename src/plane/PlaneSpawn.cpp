/*
 * Turns an aeroplane's name into a live object in the scene and makes it the current vehicle.
 * spawnPlaneAtStart takes its pose from a marker, first making the island and scenery around that
 * marker present, and then hands over to spawnPlane, so both routes share one set-up. The result
 * is published through shared state: the game manager, the registry and the control record. Both
 * return null, after logging an error, when no aeroplane was created.
 */
#include "plane/PlaneSpawn.h"

#include <filesystem>
#include <vector>

#include "game/GameManager.h"
#include "helicopter/ChangeCameras.h"
#include "input/InputManager.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/core/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/Rendering.h"
#include "progress/IslandLoaderScript.h"
#include "progress/Registry.h"
#include "world/ObjectLoader.h"

namespace Aerolith {

namespace {
constexpr std::string_view kFolder = "Planes/";
// Dropped from a little above the ground, so that its wheels find it on the first step.
constexpr float kDropHeight = 0.3f;

// The control record is serviced by a scene component; a scene made for helicopters has none.
void ensureControlRecordServiced() {
    // An InputManager that is already there is kept, so a later spawn does not add a second one.
    if (platform::findObjectOfType<InputManager>(true)) return;
    platform::GameObject* holder = platform::GameObject::create("PlaneControls");
    holder->addComponent<InputManager>();
}
}  // namespace

void PlaneStartPosition::reflect(platform::ClassBuilder<PlaneStartPosition>&) {}

std::string planeResourcePath(std::string_view vehicleName) {
    // substr clamps its count, so a name shorter than the seven-character prefix just compares
    // unequal and gets the prefix.
    if (vehicleName.substr(0, kFolder.size()) == kFolder) return std::string(vehicleName);
    return std::string(kFolder) + std::string(vehicleName);
}

bool planeExists(std::string_view vehicleName) {
    std::error_code error;
    // The error_code overload makes a failed lookup return false instead of throwing. Only the
    // file's presence is tested, so spawnPlane can still return null for a name that passes.
    return std::filesystem::is_regular_file(platform::resourceFile(planeResourcePath(vehicleName)), error);
}

platform::GameObject* spawnPlane(std::string_view vehicleName, const platform::Vector3& position,
                                 const platform::Quaternion& rotation) {
    const std::string path = planeResourcePath(vehicleName);
    const auto prefab = platform::Resources::load<platform::Prefab>(path);
    if (!prefab) {
        platform::Log::error("the aeroplane \"" + path + "\" is missing");
        return nullptr;
    }
    // Done after the prefab check, so a missing aeroplane leaves the scene and the control record
    // as they were.
    ensureControlRecordServiced();
    InputManager::resetControls();
    const platform::Vector3 at = position + platform::Vector3{0.0f, kDropHeight, 0.0f};
    platform::GameObject* copy = platform::instantiate(*prefab, at, rotation);
    if (!copy) {
        platform::Log::error("the aeroplane \"" + path + "\" cannot be built");
        return nullptr;
    }
    platform::Trace::record("spawn", {{"name", copy->name()}, {"from", path}, {"pos", at},
                                      {"rot", platform::math::eulerAngles(rotation)}});
    // The vehicle and its position are published before setActive, so code run by the activation
    // already finds this aeroplane as the current one. The position includes the drop: a start at
    // height 10 is recorded as 10.3.
    GameManager::instance().currentVehicleTransform = &copy->transform();
    Registry::vehicleCurrentPosition = at;
    copy->setActive(true);
    if (ChangeCameras* switcher = copy->getComponent<ChangeCameras>()) {
        const int index = ChangeCameras::currentCamera;
        // The camera index is shared state and may not fit this aeroplane's list: with two
        // cameras, 0 and 1 select one, while -1 or 2 enables none here. The sign is tested before
        // the cast to size_t, which would turn -1 into a huge index.
        if (index >= 0 && index < static_cast<int>(switcher->cameras.size())) {
            if (platform::Camera* camera = switcher->cameras[static_cast<size_t>(index)].get()) camera->setEnabled(true);
        }
    }
    return copy;
}

platform::GameObject* spawnPlaneAtStart(std::string_view vehicleName) {
    std::vector<PlaneStartPosition*> starts;
    platform::findObjectsOfType(starts, true);
    if (starts.empty()) {
        platform::Log::error("no PlaneStartPosition in the scene: nowhere to put the aeroplane");
        return nullptr;
    }
    const platform::Transform& start = starts.front()->transform();
    if (!start.gameObject().activeInHierarchy()) {
        // Its runway is on an island the player has not bought: the flight brings it in, as a
        // level does, without unlocking it.
        for (const platform::Transform* t = &start; t; t = t->parent()) {
            // The walk begins at the marker itself and stops at the nearest island above it.
            if (const IslandLoaderScript* island = t->gameObject().getComponent<IslandLoaderScript>()) {
                GameManager::instance().openIslandForFlight(island->island);
                platform::Log::info("the aeroplane's runway is on " + std::string(platform::enumName(island->island)) +
                                    ", which is not unlocked: it is brought in for this flight only");
                break;
            }
        }
    }
    // Tested again because the walk may have found no island, or opening it may not have activated
    // the marker. This only warns; the spawn still goes ahead.
    if (!start.gameObject().activeInHierarchy()) {
        platform::Log::warning("the aeroplane's start \"" + start.gameObject().name() +
                               "\" is on no island that can be shown: there is no runway to stand on");
    }
    // The runway belongs to its island's streamed scenery: bring it in now rather than on the
    // loader's next check, or the aeroplane would stand on nothing.
    for (const platform::Transform* t = &start; t; t = t->parent()) {
        if (ObjectLoader* loader = t->gameObject().getComponent<ObjectLoader>()) {
            // A loader that already holds its object is left alone, and so is one that is
            // inactive. Either way the nearest loader ends the search.
            if (!loader->loadedObject && t->gameObject().activeInHierarchy()) loader->loadObject();
            break;
        }
    }
    return spawnPlane(vehicleName, start.position(), start.rotation());
}

}  // namespace Aerolith
