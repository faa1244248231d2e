#pragma once
// Streams one island's scenery in and out around the aircraft. The load and unload distances
// differ by a margin so that an island does not flicker at the border; checks run on a slow
// timer because a world-wide search every frame would cost more than the scenery saves.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class ObjectLoader : public platform::Component {
public:
    float objectRadius = 2000.0f;                 // set in the scene
    std::string prefabName;                       // set in the scene; resource under "Islands/"
    platform::Vector3 distanceFromCenter{0.0f};   // set in the scene
    bool loadingInProgress = false;
    platform::Ref<platform::Transform> player;
    platform::Ref<platform::Transform> thisTransform;
    std::shared_ptr<platform::Prefab> loadedResource;
    platform::Ref<platform::GameObject> loadedObject;
    platform::Vector3 playerPosition{0.0f};
    platform::Vector3 ownPosition{0.0f};
    bool firstCheck = true;
    static int32_t countOfLoadedObjects;

    // The hysteresis between loading and unloading, in metres.
    static constexpr float kUnloadMargin = 1000.0f;
    static constexpr float kCheckInterval = 3.0f;

    static void reflect(platform::ClassBuilder<ObjectLoader>& b);
    void awake() override;
    void onDisable() override;

    void checkDistance();
    static float calculateDistance(const platform::Vector3& a, const platform::Vector3& b);
    void loadObject();
    platform::Routine loadObjectAsync();
    void unloadObject();

private:
    platform::Vector3 referencePosition();
    // Steps shared by the immediate and the streamed load, once the resource is at hand.
    void place(std::shared_ptr<platform::Prefab> prefab, bool logCreated);
    void brokenIsland(const std::string& why);
};
