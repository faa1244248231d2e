#pragma once
// An island's silhouette for the horizon, shown while its own scenery is not there (a locked
// island, or one beyond the loading distance), so a pilot always sees where the islands lie.
// It finds its island's loader once and follows it on a slow timer: nothing runs per frame.
// The silhouette is the object's children; the object itself stays active to keep the timer.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

class ObjectLoader;

class FarScenery : public platform::Component {
public:
    std::string prefabName;  // set in the prefab: the island, as its ObjectLoader names it

    static constexpr float kRefreshInterval = 1.0f;

    static void reflect(platform::ClassBuilder<FarScenery>& b);
    void awake() override;
    // Shows the silhouette exactly when the island's scenery is not placed and shown.
    void refresh();
    bool shown() const { return shown_; }

private:
    ObjectLoader* loader();
    void show(bool on);

    platform::Ref<platform::GameObject> loaderObject_;
    bool shown_ = true;
    bool applied_ = false;
};
