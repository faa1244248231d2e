#pragma once
// An island's silhouette for the horizon, shown while its own scenery is not there (a locked
// island, or one beyond the loading distance), so a pilot always sees where the islands lie.
// It finds its island's loader once and follows it on a slow timer: nothing runs per frame.
// The silhouette is the object's children; the object itself stays active to keep the timer.
//
// The world's haze closes long before the next island, so a silhouette where the island really
// lies would be lost in it. Instead it is drawn nearer and smaller, on the same line of sight:
// shrunk about the camera it covers exactly the pixels the island would, only less hazed. The
// pull-in distance is beyond the widest island, so the ground a pilot stands on never hides
// behind a silhouette that should be behind it.
//
// An island whose scenery is placed but lies wholly inside the closed haze (or past the
// camera's far plane) shows nothing of itself, so its silhouette stands in for it there too:
// the islands within loading range are just as much the horizon as the ones beyond it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class ObjectLoader;
namespace platform {
class Camera;
}

class FarScenery : public platform::Component {
public:
    std::string prefabName;  // set in the prefab: the island, as its ObjectLoader names it

    static constexpr float kRefreshInterval = 1.0f;
    // Metres from the camera at which a silhouette is drawn, at most.
    static constexpr float kPullIn = 1150.0f;
    // The renderer's haze has closed at this many times the render settings' fog distance.
    static constexpr float kHazeClosed = 1.32f;
    // Once shown for the haze, a silhouette waits until the island is this share of the way
    // nearer before it goes, so it does not flicker at the boundary.
    static constexpr float kHazeReturn = 0.9f;

    static void reflect(platform::ClassBuilder<FarScenery>& b);
    void awake() override;
    // Shows the silhouette exactly when the island's scenery is not placed and shown.
    void refresh();
    // Places the silhouette on the camera's line of sight to the island (only while shown).
    void lateUpdate() override;
    bool shown() const { return shown_; }

private:
    ObjectLoader* loader();
    // True when the placed island lies wholly beyond what the camera's picture shows.
    bool lostInHaze(const ObjectLoader& l) const;
    void show(bool on);

    platform::Ref<platform::GameObject> loaderObject_;
    platform::Ref<platform::GameObject> camera_;
    platform::Vector3 home_{0.0f};
    std::vector<ObjectLoader*> loaders_;
    std::vector<platform::Camera*> cameras_;
    bool shown_ = true;
    bool applied_ = false;
};
