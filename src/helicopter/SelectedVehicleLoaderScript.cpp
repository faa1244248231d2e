#include "helicopter/SelectedVehicleLoaderScript.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "game/HelicopterLoadPosition.h"
#include "helicopter/ChangeCameras.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/Rendering.h"
#include "progress/PlayerModel.h"

namespace {
constexpr std::string_view kLevelStartName = "LevelStart";
constexpr float kDropHeight = 2.0f;      // above a start point
constexpr float kResumeHeight = 1.0f;    // above a saved position
}  // namespace

void SelectedVehicleLoaderScript::awake() {
    GameManager::instance().awakeGame();
    startRoutine(loadVehicle());
}

platform::Transform* SelectedVehicleLoaderScript::getStartPosition() const {
    const std::pair<Islands, int> recorded = PlayerModel::instance().loadPosition();
    std::vector<Aerolith::HelicopterLoadPosition*> positions;
    platform::findObjectsOfType(positions);
    for (Aerolith::HelicopterLoadPosition* position : positions) {
        if (position->checkPoaition(recorded)) return &position->transform();
    }
    return positions.empty() ? nullptr : &positions.front()->transform();
}

platform::Transform* SelectedVehicleLoaderScript::getLevelStartPosition() {
    platform::GameObject* start = platform::GameObject::find(kLevelStartName);
    return start ? &start->transform() : nullptr;
}

platform::GameObject* SelectedVehicleLoaderScript::spawnLevelPlane() {
    GameManager& manager = GameManager::instance();
    if (!manager.isMissionOrTraining()) return nullptr;
    const std::shared_ptr<const Level> level = manager.getCurrentLevel();
    if (!level) return nullptr;
    const platform::Transform* start = getLevelStartPosition();
    if (!start) {
        platform::Log::error("the level \"" + level->name + "\" has no \"" + std::string(kLevelStartName) +
                             "\"; it is flown with the helicopter from its pad");
        return nullptr;
    }
    if (!levelPlaneSpawner) {
        platform::Log::error("no aeroplanes in this build; the level \"" + level->name + "\" is flown with the helicopter");
        return nullptr;
    }
    // Exactly where the level puts it (on a runway's threshold, in a hangar), facing its way.
    return levelPlaneSpawner(level->vehicleName, start->position(), start->rotation());
}

platform::Routine SelectedVehicleLoaderScript::loadVehicle() {
    // Every component of the scene finishes its creation before the helicopter exists.
    co_await platform::nextFrame();
    TimerUtil::pause();

    if (vehicleSpawner) {
        if (!vehicleSpawner()) platform::reportBrokenInstallation("the chosen vehicle cannot be put into the world");
        TimerUtil::release();
        co_return;
    }

    // A level's own aeroplane; the helicopter when it cannot be had (logged).
    if (spawnLevelPlane()) {
        TimerUtil::release();
        co_return;
    }

    PlayerModel& player = PlayerModel::instance();
    platform::Vector3 position;
    platform::Quaternion rotation;
    std::string from = "saved position";
    if (const platform::Transform* start = getStartPosition()) {
        position = start->position() + platform::math::up * kDropHeight;
        rotation = start->rotation();
        if (const auto* marker = start->gameObject().getComponent<Aerolith::HelicopterLoadPosition>()) {
            from = std::string(platform::enumName(marker->island)) + " " + std::to_string(marker->index);
        }
    } else {
        position = player.getSavedPosition() + platform::math::up * kResumeHeight;
        rotation = player.getSavedRotation();
    }

    const std::string path = "Helicopters/" + std::string(platform::enumName(player.currentHelicopterType()));
    const auto prefab = platform::Resources::load<platform::Prefab>(path);
    // The content error (file and field) has been logged already; a world without the
    // helicopter is no game, so the run ends instead of showing an empty island.
    platform::GameObject* copy = prefab ? platform::instantiate(*prefab, position, rotation) : nullptr;
    if (copy) {
        platform::Trace::record("spawn", {{"name", copy->name()}, {"from", from}, {"pos", position},
                                          {"rot", platform::math::eulerAngles(rotation)}});
        GameManager::instance().currentVehicleTransform = &copy->transform();
        copy->setActive(true);
        // The switcher has just taken over the main camera as its camera 0 and reset the index:
        // the flight starts in the chase view, whatever the last flight ended on.
        if (ChangeCameras* switcher = copy->getComponent<ChangeCameras>()) {
            const int index = ChangeCameras::currentCamera;
            if (index >= 0 && index < static_cast<int>(switcher->cameras.size())) {
                if (platform::Camera* camera = switcher->cameras[static_cast<size_t>(index)].get()) camera->setEnabled(true);
            }
        }
    } else {
        platform::reportBrokenInstallation("the helicopter \"" + path + "\" " +
                                           (prefab ? "cannot be built" : "is missing") +
                                           "; the installation is broken, nothing to fly");
    }
    TimerUtil::release();
}
