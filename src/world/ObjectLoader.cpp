#include "world/ObjectLoader.h"

#include <cmath>
#include <future>
#include <vector>

#include "game/GameManager.h"
#include "platform/content/BackgroundLoader.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "progress/GameSettings.h"
#include "world/IslandCentre.h"
#include "world/ProceduralTerrain.h"
#include "progress/PlayerModel.h"
#include "progress/Registry.h"
#include "services/NativeController.h"

int32_t ObjectLoader::countOfLoadedObjects = 0;

void ObjectLoader::reflect(platform::ClassBuilder<ObjectLoader>& b) {
    b.field("objectRadius", &ObjectLoader::objectRadius);
    b.field("prefabName", &ObjectLoader::prefabName);
    b.field("distanceFromCenter", &ObjectLoader::distanceFromCenter);
    b.operation("checkDistance", &ObjectLoader::checkDistance);
}

void ObjectLoader::awake() {
    countOfLoadedObjects = 0;
    invokeRepeating("checkDistance", 0.0f, kCheckInterval);
    thisTransform = &transform();
    // The island's own points say best where it is; the designer's offset is for an island
    // without any.
    ownPosition = islandCentreBelow(gameObject()).value_or(transform().position() + distanceFromCenter);
    ownPosition.y = 0.0f;
}

void ObjectLoader::onDisable() {
    // Deactivation stops a streaming routine midway; without this no later load would start.
    if (!loadedObject) loadingInProgress = false;
}

std::optional<platform::Vector3> islandCentreBelow(platform::GameObject& object) {
    std::vector<platform::Component*> found;
    object.getComponentsInChildren(found);
    std::optional<platform::Vector3> home;
    for (platform::Component* component : found) {
        const auto* mark = dynamic_cast<const IslandCentreMark*>(component);
        if (!mark) continue;
        if (mark->islandCentreKind() == IslandCentreMark::Kind::JobPoint) return component->transform().position();
        if (!home) home = component->transform().position();
    }
    return home;
}

float ObjectLoader::calculateDistance(const platform::Vector3& a, const platform::Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

platform::Vector3 ObjectLoader::referencePosition() {
    if (platform::Transform* p = player.get()) return p->position();
    if (platform::GameObject* found = platform::GameObject::findWithTag("Player")) {
        player = &found->transform();
        return found->transform().position();
    }
    const GameManager& manager = GameManager::instance();
    const bool fromStart = manager.isMissionOrTraining() || manager.gameMode == GameMode::Try;
    if (!fromStart) return PlayerModel::instance().getSavedPosition();
    if (platform::GameObject* start = platform::GameObject::findWithTag("StartPosition"))
        return start->transform().position();
    // No start object in the scene: the loader's own centre keeps its island in view rather
    // than measuring from an arbitrary origin.
    return ownPosition;
}

void ObjectLoader::checkDistance() {
    // Timers outlive deactivation; a hidden (locked) island must not take memory for scenery.
    if (!gameObject().activeInHierarchy()) return;
    const platform::Vector3 p = referencePosition();
    playerPosition = p;
    const float d = calculateDistance(p, ownPosition);
    const float range = Aerolith::GameSettings::instance().objectLoadDistance + objectRadius;
    if (d < range && !loadedObject) {
        if (firstCheck) {
            loadObject();
        } else if (!loadingInProgress) {
            loadingInProgress = true;
            startRoutine(loadObjectAsync());
        }
    }
    if (d > range + kUnloadMargin) unloadObject();
    firstCheck = false;
}

void ObjectLoader::loadObject() {
    if (loadedObject || prefabName.empty()) return;
    NativeController::trackEvent("load_island_" + prefabName);
    auto prefab = platform::Resources::load<platform::Prefab>("Islands/" + prefabName);
    if (!prefab) {
        brokenIsland("");
        return;
    }
    place(std::move(prefab), false);
}

// An island that cannot be loaded is a hole in the world, not something to fly on past.
void ObjectLoader::brokenIsland(const std::string& why) {
    platform::reportBrokenInstallation("ObjectLoader on \"" + gameObject().name() + "\": the island Islands/" +
                                       prefabName + " cannot be loaded" + (why.empty() ? "" : ": " + why) +
                                       "; the installation is broken");
}

platform::Routine ObjectLoader::loadObjectAsync() {
    if (loadedObject || prefabName.empty()) {
        // Nothing will be placed, so a later check may try again.
        loadingInProgress = false;
        co_return;
    }
    NativeController::trackEvent("load_island_" + prefabName);
    auto request = platform::Resources::loadAsync("Islands/" + prefabName);
    co_await platform::waitFor(request);
    auto prefab = std::dynamic_pointer_cast<platform::Prefab>(request->asset());
    if (!prefab) {
        brokenIsland(request->error());
        loadingInProgress = false;
        co_return;
    }
    // The request holds the prefab too, which would keep it cached once the island is placed.
    request.reset();
    // An island's ground is the costliest part of placing it: generate it on the loader thread
    // and hand it to the terrain as it wakes, so the frame that places the island does not.
    std::vector<TerrainShape> shapes = ProceduralTerrain::describedIn(prefab->content());
    if (!shapes.empty()) {
        platform::Resources& resources = platform::Engine::current().resources();
        std::future<std::vector<std::vector<float>>> ground =
            resources.loader().run<std::vector<std::vector<float>>>([shapes] {
                std::vector<std::vector<float>> heights;
                for (const TerrainShape& shape : shapes) heights.push_back(shape.generate());
                return heights;
            });
        // A headless run waits, so it places the island on the same frame every time.
        if (resources.waitsForBackgroundWork()) ground.wait();
        else co_await platform::waitUntil([&ground] { return platform::isReady(ground); });
        std::vector<std::vector<float>> heights = ground.get();
        for (size_t i = 0; i < shapes.size(); ++i) ProceduralTerrain::offer(shapes[i], std::move(heights[i]));
    }
    place(std::move(prefab), true);
}

void ObjectLoader::place(std::shared_ptr<platform::Prefab> prefab, bool logCreated) {
    loadedResource = std::move(prefab);
    if (!loadedResource) return;
    platform::GameObject* created = platform::instantiate(*loadedResource, &transform());
    if (!created) {
        brokenIsland("");
        loadedResource.reset();
        loadingInProgress = false;
        return;
    }
    created->transform().setLocalPosition(platform::Vector3{0.0f});
    created->transform().setLocalRotation(platform::math::identity);
    created->setActive(true);
    loadedObject = created;
    ++countOfLoadedObjects;
    if (logCreated) platform::Log::info("island loaded: " + created->name());
    // The island brings its homes, job points and land; the radar gathers them again.
    Registry::setInt(Registry::doRadarRefresh, 1);
    // The built island no longer needs its content tree, megabytes a flight would otherwise carry;
    // flying back after an unload reads the file again on the loader thread.
    loadedResource.reset();
    platform::Resources::unloadUnusedAssets();
}

void ObjectLoader::unloadObject() {
    if (!loadedObject && !loadedResource) return;
    if (platform::GameObject* object = loadedObject.get()) {
        platform::destroy(object);
        Registry::setInt(Registry::doRadarRefresh, 1);
    }
    loadedObject.reset();
    loadedResource.reset();
    // Dropping our hold first lets the cache forget the island's prefab now rather than at the
    // next scene change.
    platform::Resources::unloadUnusedAssets();
    loadingInProgress = false;
}
