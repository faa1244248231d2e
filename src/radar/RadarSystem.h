#pragma once
// The radar over the flight view, in two variants: the open world's (jobs, free and test flight)
// and the one of missions and training, which RadarLoaderScript picks by the game mode when the
// world starts. The tracked objects and the land are
// gathered only on refresh: at start, when the game mode changes, when someone stores 1 under
// "doRadarRefresh", and two seconds after each of those, to catch objects made or retagged in
// between. Every frame only reads the cached transforms, so drawing allocates nothing.
//
// The land is what the islands' terrain says it is: on refresh each loaded island's ground is
// sampled into square cells above sea level, drawn under the icons.
//
// The registered radar of the scene is `instance`; a new scene's replaces it. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/SharedTypes.h"
#include "navigation/RadarGeometry.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Prefab;
class CanvasScaler;
class Sprite;
class Transform;
}  // namespace platform

class ProceduralTerrain;

namespace Aerolith {

class AbstractRadarSystem : public platform::Component {
public:
    platform::Vector2 inposition{0.0f, 0.0f};
    float RelationalSize = 1000.0f;
    float Size = 400.0f;
    float CompassSize = 300.0f;
    float Distance = 1200.0f;
    std::vector<std::shared_ptr<platform::Sprite>> Navtexture;
    std::vector<std::string> ObjectTag;
    std::shared_ptr<platform::Sprite> NavCompass;
    std::shared_ptr<platform::Sprite> NavBG;
    // In the flight display's layout units (1280x720): scaled with the display, so that the
    // radar stays clear of its buttons in every window.
    platform::Vector2 PositionOffset{0.0f, 0.0f};
    Alignment PositionAlignment = Alignment::None;
    float Scale = 1.0f;
    float ScaleIndicator = 0.5f;
    float NavIconScaleMultipier = 1.0f;
    bool MapRotation = false;
    platform::Ref<platform::GameObject> playerGameObject;
    platform::Ref<platform::Transform> playerTransform;
    bool Show = true;
    platform::Color ColorMult{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<std::vector<platform::Ref<platform::Transform>>> markerObjectTransforms;
    std::vector<std::vector<platform::Vector3>> markerObjectPositions;
    GameMode lastGameMode = GameMode::Job;

    // Width in pixels the icons' pictures are drawn for (our icon sprites are flat squares).
    int iconTextureWidth = 32;
    // Side of one land cell in metres, and the colours of sea and land under the icons.
    float landCellMetres = 30.0f;
    platform::Color seaColor{0.07f, 0.18f, 0.32f, 0.75f};
    platform::Color landColor{0.36f, 0.55f, 0.30f, 0.9f};

    platform::Color lockedLandColor{0.45f, 0.45f, 0.5f, 0.7f};

    struct LandCell {
        platform::Vector3 centre{0.0f};
        bool locked = false;  // an island not yet bought: drawn grey, so it is never a blank
    };
    std::vector<LandCell> land;

    void refreshMarkerObjects();
    void findPlayer();
    bool playerExists() const;
    bool checkDistance(const platform::Vector3& pos) const;
    platform::Vector2 ConvertToNavPosition(const platform::Vector3& pos) const;

    void start() override;
    void update() override;
    void onGUI() override;
    virtual void DrawNav(std::string_view tag, const std::vector<platform::Vector3>& objectslists,
                         const platform::Sprite* navtexture) = 0;

    // The start's screen-dependent part, apart so that it can be run for any screen height.
    void applyScreen(float screenHeight);

protected:
    platform::Vector2 centre() const { return inposition + platform::Vector2{Size * 0.5f, Size * 0.5f}; }
    void drawLand();
    void addLand(const ProceduralTerrain& terrain, const platform::Vector3& corner, bool locked);
    void addLockedIslands();
    void drawIcon(platform::Vector2 centre, float side, const platform::Sprite* sprite);

private:
    platform::Ref<platform::CanvasScaler> displayCanvas_;  // the flight display's, found at start
    // A locked island's land as its prefab describes it, by prefab name and where it was placed:
    // kept here rather than the prefab itself, which holds the island's whole content tree.
    struct LockedLand {
        std::string prefab;
        platform::Vector3 base{0.0f};
        std::vector<LandCell> cells;
    };
    std::vector<LockedLand> lockedLand_;
};

// Where one marker's icon is drawn: its centre in GUI pixels and the side of its square.
struct RadarIcon {
    platform::Vector2 centre{0.0f, 0.0f};
    float side = 0.0f;
};

class FreeModeRadarSystem : public AbstractRadarSystem {
public:
    static inline platform::Ref<FreeModeRadarSystem> instance;

    void awake() override;
    void Refresh();
    void ShowRadar(bool status);
    void DrawNav(std::string_view tag, const std::vector<platform::Vector3>& objectslists,
                 const platform::Sprite* navtexture) override;
    // The icon of a marker with `tag` at `marker`, or false when it is not drawn: out of range,
    // or a runway that would sit on the edge.
    bool placeIcon(std::string_view tag, const platform::Vector3& marker, RadarIcon& icon) const;

    static void reflect(platform::ClassBuilder<FreeModeRadarSystem>& b);
};

// The radar of missions and training. A course is flown a long way from where it starts, so its
// markers (runways, the checkpoints still to pass) show from much farther: every marker within
// kMarkerReach of the aircraft, the ones beyond the square on its edge, all at the same size.
// The aircraft's place is the one its flight model publishes in Registry. In a level whose
// checkpoints appear one after another at random, the markers are gathered again every two
// seconds, since each new checkpoint is made without anyone asking for a refresh.
class LevelModeRadarSystem : public AbstractRadarSystem {
public:
    static constexpr float kMarkerReach = 10000.0f;  // metres, in three dimensions
    static constexpr float kRandomCheckpointRefresh = 2.0f;  // seconds of game time

    void start() override;
    void DrawNav(std::string_view tag, const std::vector<platform::Vector3>& objectslists,
                 const platform::Sprite* navtexture) override;
    bool placeIcon(std::string_view tag, const platform::Vector3& marker, RadarIcon& icon) const;

    static void reflect(platform::ClassBuilder<LevelModeRadarSystem>& b);
};

// Makes the radar the world's game mode asks for, from one of two templates set in the scene,
// as a child of its own object, when it is created: the level radar in missions and training,
// the open world's radar in every other mode. A missing template leaves the flight without a
// radar (the content error has been logged) rather than without a world.
class RadarLoaderScript : public platform::Component {
public:
    std::shared_ptr<platform::Prefab> freeModeRadarPrefab;
    std::shared_ptr<platform::Prefab> levelModeRadarPrefab;

    void awake() override;

    static void reflect(platform::ClassBuilder<RadarLoaderScript>& b);
};

}  // namespace Aerolith
