#pragma once
// The big map: the island group as one picture, a button on each island, the aircraft's marker,
// and the panel of the island picked, where a locked island is bought with coins and stars.
// The same page lives in the menu (reached from the home page; back returns there) and in the
// world (reached from the pause page; back returns to it); `world` says which.
//
// Buying an island opens it for good: it is stored, its scenery root is switched on at once (the
// island streams in while the map is still up), the radar is asked to look again, and every lock
// on the map and the panel itself are redrawn.
//
// Buttons are bound by object name: "Back" on the page, "Unlock" and "Close" inside the panel.
// The pictures come from tools/map (painted from the islands' own terrain and scenery).
//
// Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

class IslandData;

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Sprite;
class Text;
class Transform;
class UIImage;
}  // namespace platform

namespace Aerolith::UI {

// One island's button on the map. Its lock picture (the island's outline greyed, with a padlock)
// shows exactly while the island is locked.
class MapLocationScript : public platform::Component {
public:
    Islands island = Islands::City;           // set in the scene
    platform::Ref<platform::UIImage> lockImage;  // set in the scene
    platform::Ref<platform::Text> nameText;      // the island's name beside it; may be empty
    std::shared_ptr<IslandData> data;         // looked up on the first init
    std::function<void(const std::shared_ptr<IslandData>&)> onClcikAction;

    static void reflect(platform::ClassBuilder<MapLocationScript>& b);

    // Also on every show of the map and after every unlock; the button's click is bound once.
    void init(std::function<void(const std::shared_ptr<IslandData>&)> callback);
    void onClick();

private:
    bool clickBound_ = false;
};

// The panel of the island picked: a part of the map page, not a page of its own.
class MapInfoPageScript : public platform::Component {
public:
    platform::Ref<platform::Text> coinsText;
    platform::Ref<platform::Text> starsText;
    platform::Ref<platform::UIImage> islandImage;
    platform::Ref<platform::Text> islandName;
    platform::Ref<platform::GameObject> unlockedContainer;
    platform::Ref<platform::Text> islandDescription;
    platform::Ref<platform::GameObject> lockedContainer;
    platform::Ref<platform::Text> coinsPriceText;
    platform::Ref<platform::Text> starsPriceText;
    platform::Ref<platform::GameObject> noMoneyText;
    platform::Ref<platform::GameObject> openLocationText;
    platform::Ref<platform::UIImage> lockSelected;
    std::shared_ptr<IslandData> data;
    std::function<void()> unlockAction;

    static void reflect(platform::ClassBuilder<MapInfoPageScript>& b);

    void show(const std::shared_ptr<IslandData>& locationData, std::function<void()> callback);
    // Buys the island shown; with too few coins or stars only the failure sound plays.
    void onUnlock();
    void onBack();

private:
    void bindButtons();
    bool buttonsBound_ = false;
};

class MapBigScript : public AbstractUIScript {
public:
    Scenes world = Scenes::Menu;  // set in the scene
    platform::Ref<MapInfoPageScript> mapInfo;
    std::vector<platform::Ref<MapLocationScript>> mapLocations;  // collected on the first show

    static void reflect(platform::ClassBuilder<MapBigScript>& b);

    void show() override;
    void setLoacations();
    void onSelectLocation(const std::shared_ptr<IslandData>& locationData);
    void onBackMap();
    // The back key: an open island panel closes first, the map with the next press.
    void backPressed();

private:
    bool collected_ = false;
};

// The aircraft's marker on the map picture: the live aircraft in flight, the saved flight's
// place on the menu, out of sight when there is neither. The marker's parent is the picture,
// centred on the world's origin; `mapDiameter` is the picture's side in canvas units and
// `realDiameter` the world metres it shows.
class BigMapPlayerScript : public platform::Component {
public:
    bool activeMode = false;
    platform::Ref<platform::Transform> playerActiveTransform;
    platform::Vector3 playerPosition{0.0f};
    platform::Quaternion playerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float mapDiameter = 2.5f;
    float realDiameter = 20000.0f;
    platform::Ref<platform::Transform> top;
    platform::Ref<platform::Transform> bottom;
    std::shared_ptr<platform::Sprite> icon;  // drawn turned with the aircraft's heading

    static void reflect(platform::ClassBuilder<BigMapPlayerScript>& b);

    platform::Vector3 getBigMapPosition(const platform::Vector3& position) const;
    static platform::Quaternion getBigMapRotation(const platform::Quaternion& rotation);

    void start() override;
    void update() override;
    void onGUI() override;

private:
    void place(const platform::Vector3& position, const platform::Quaternion& rotation);
    int framesToSearch_ = 0;
};

// The smaller map page of the world UI: the player's coins and stars and the way on.
class MapPageScript : public AbstractUIScript {
public:
    platform::Ref<platform::Text> starsText;  // may be empty
    platform::Ref<platform::Text> moneyText;  // may be empty

    static void reflect(platform::ClassBuilder<MapPageScript>& b);

    void show() override;
    void setPlayerInfo();
    void onBack();
    void onMainManu();
    void onBigMap();
};

// A home's icon on a map: for sale or owned, by the name of its own object.
class HomeMapScript : public platform::Component {
public:
    bool isBought = false;
    std::vector<std::shared_ptr<platform::Sprite>> h_sprites;  // 0 for sale, 1 owned

    static void reflect(platform::ClassBuilder<HomeMapScript>& b);

    void refresh();
};

}  // namespace Aerolith::UI
