/*
 * Runs the map pages: picking an island, buying it and marking where the aircraft is. A click on a
 * location button hands its island to the page, which opens the panel with a callback that redraws
 * the buttons. A purchase goes through the island's own data, then that callback, the world's
 * islands and the radar, and ends by showing the panel again. The marker works apart from this:
 * each frame it turns a world position into picture units, and it paints itself in the GUI pass.
 */
#include "ui/MapBigScript.h"

#include <cmath>
#include <string>
#include <utility>

#include "audio/SoundEffects.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "platform/render/Rendering.h"
#include "platform/render/Screen.h"
#include "progress/GameplayData.h"
#include "progress/IslandData.h"
#include "progress/PlayerModel.h"
#include "progress/Registry.h"
#include "radar/RadarSystem.h"
#include "ui/HomePageScript.h"
#include "ui/GameUIScript.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"
#include "ui/PausePageScript.h"

namespace Aerolith::UI {

namespace {

void showImage(const platform::Ref<platform::UIImage>& image, bool shown) {
    if (platform::UIImage* target = image.get()) target->gameObject().setActive(shown);
}

// Where the marker sits with no saved flight and no aircraft: far off the picture, out of sight.
const platform::Vector3 kNoFlightPosition{0.0f, 0.0f, 500000.0f};

}  // namespace

// ---- MapLocationScript ----

void MapLocationScript::reflect(platform::ClassBuilder<MapLocationScript>& b) {
    b.field("island", &MapLocationScript::island);
    b.field("lockImage", &MapLocationScript::lockImage);
    b.field("nameText", &MapLocationScript::nameText);
    b.operation("onClick", &MapLocationScript::onClick);
}

// Runs again on each show and unlock, so the lock is redrawn while the click listener is added
// once; a second listener would run onClick twice for one press. The flag is set only when a
// button was found, so a later call can still bind one. A failed island lookup is tried again too.
void MapLocationScript::init(std::function<void(const std::shared_ptr<IslandData>&)> callback) {
    if (!data) data = GameplayData::instance().getIslandData(island);
    onClcikAction = std::move(callback);
    if (!clickBound_) {
        if (platform::Button* button = gameObject().getComponent<platform::Button>()) {
            clickBound_ = true;
            button->onClick.addListener([this] { onClick(); });
        }
    }
    // An island without data shows no lock, and its click still reaches the panel, with null data.
    showImage(lockImage, data && !data->isUnlocked());
    if (data) setPageText(nameText, data->islandName());
}

void MapLocationScript::onClick() {
    playPageSound(&SoundEffects::buttonClick2);
    if (onClcikAction) onClcikAction(data);
}

// ---- MapInfoPageScript ----

void MapInfoPageScript::reflect(platform::ClassBuilder<MapInfoPageScript>& b) {
    b.field("coinsText", &MapInfoPageScript::coinsText).field("starsText", &MapInfoPageScript::starsText);
    b.field("islandImage", &MapInfoPageScript::islandImage).field("islandName", &MapInfoPageScript::islandName);
    b.field("unlockedContainer", &MapInfoPageScript::unlockedContainer);
    b.field("islandDescription", &MapInfoPageScript::islandDescription);
    b.field("lockedContainer", &MapInfoPageScript::lockedContainer);
    b.field("coinsPriceText", &MapInfoPageScript::coinsPriceText);
    b.field("starsPriceText", &MapInfoPageScript::starsPriceText);
    b.field("noMoneyText", &MapInfoPageScript::noMoneyText);
    b.field("openLocationText", &MapInfoPageScript::openLocationText);
    b.field("lockSelected", &MapInfoPageScript::lockSelected);
    b.operation("onUnlock", &MapInfoPageScript::onUnlock);
    b.operation("onBack", &MapInfoPageScript::onBack);
}

void MapInfoPageScript::bindButtons() {
    if (buttonsBound_) return;
    buttonsBound_ = true;
    // The unlock plays the sound of how it turned out, so it is bound without one.
    bindPageButtons<MapInfoPageScript>(*this, {{"Unlock", &MapInfoPageScript::onUnlock},
                                               {"Close", &MapInfoPageScript::onBack, &SoundEffects::buttonClick2}});
}

// Fills the panel both on opening and after a purchase. The balances and the callback are set
// before the null check, so an island without data still shows coins and stars, while the other
// widgets keep what they last showed.
void MapInfoPageScript::show(const std::shared_ptr<IslandData>& locationData, std::function<void()> callback) {
    gameObject().setActive(true);
    bindButtons();
    unlockAction = std::move(callback);
    const int coins = PlayerModel::coins(), stars = PlayerModel::stars();
    setPageText(coinsText, std::to_string(coins));
    setPageText(starsText, std::to_string(stars));
    data = locationData;
    if (!data) return;  // an island without its asset: nothing to tell of it
    const bool open = data->isUnlocked();
    if (platform::UIImage* image = islandImage.get()) image->setSprite(open ? data->sprite() : data->lockedSprite());
    setPageText(islandName, data->islandName());
    setPageObjectShown(unlockedContainer, open);
    setPageObjectShown(lockedContainer, !open);
    if (platform::UIImage* lock = lockSelected.get()) lock->setEnabled(!open);
    // Both prices must be met: 600 coins and 2 stars do not cover a price of 500 coins and 3
    // stars, so noMoneyText shows. An open island shows neither hint, whatever the balance.
    const bool affordable = coins >= data->priceInCoins() && stars >= data->priceInStars();
    setPageObjectShown(noMoneyText, !open && !affordable);
    setPageObjectShown(openLocationText, !open && affordable);
    if (open) {
        setPageText(islandDescription, data->islandDescription());
    } else {
        setPageText(coinsPriceText, std::to_string(data->priceInCoins()));
        setPageText(starsPriceText, std::to_string(data->priceInStars()));
    }
}

// tryUnlock() decides the purchase, and the redraws must come after it because they read
// isUnlocked() again.
void MapInfoPageScript::onUnlock() {
    if (!data || !data->tryUnlock()) {
        playPageSound(&SoundEffects::unlockedFailedSound);
        return;
    }
    platform::Log::info("island unlocked: " + std::string(platform::enumName(data->islandType())));
    playPageSound(&SoundEffects::unlockedSound);
    if (unlockAction) unlockAction();
    GameManager::instance().setIslands(false);
    if (FreeModeRadarSystem* radar = FreeModeRadarSystem::instance.get()) {
        radar->Refresh();
        // Refresh() looks again on game time, which the pause holds; the request below is read on
        // the next frame, so the radar knows the island's points before the flight goes on.
        Registry::setInt(Registry::doRadarRefresh, 1);
    }
    // The callback is passed by value, so show() moves a copy back into unlockAction and the panel
    // keeps it for the next redraw.
    show(data, unlockAction);
}

// Makes no sound itself: the Close button is bound with one, and backPressed() plays it before
// calling here.
void MapInfoPageScript::onBack() { gameObject().setActive(false); }

// ---- MapBigScript ----

void MapBigScript::reflect(platform::ClassBuilder<MapBigScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("world", &MapBigScript::world);
    b.field("mapInfo", &MapBigScript::mapInfo);
    b.operation("onBackMap", &MapBigScript::onBackMap);
    b.operation("setLoacations", &MapBigScript::setLoacations);
}

void MapBigScript::show() {
    AbstractUIScript::show();
    // Gathering happens on the first show alone; repeating it would add each location to the list
    // a second time.
    if (!collected_) {
        collected_ = true;
        std::vector<MapLocationScript*> found;
        gameObject().getComponentsInChildren(found, false);
        for (MapLocationScript* location : found) mapLocations.emplace_back(location);
        bindPageButtons<MapBigScript>(*this, {{"Back", &MapBigScript::onBackMap}});
    }
    setLoacations();
    // A panel left open shows the balances and the island as they are now.
    if (MapInfoPageScript* panel = mapInfo.get(); panel && panel->gameObject().activeSelf()) {
        panel->show(panel->data, panel->unlockAction);
    }
}

void MapBigScript::setLoacations() {
    for (const auto& location : mapLocations) {
        if (MapLocationScript* button = location.get()) {
            button->init([this](const std::shared_ptr<IslandData>& data) { onSelectLocation(data); });
        }
    }
}

// The callback redraws the buttons after a purchase; without it the bought island would look
// locked until the map was shown again.
void MapBigScript::onSelectLocation(const std::shared_ptr<IslandData>& locationData) {
    if (MapInfoPageScript* panel = mapInfo.get()) panel->show(locationData, [this] { setLoacations(); });
}

void MapBigScript::onBackMap() {
    playPageSound(&SoundEffects::buttonClick2);
    if (world == Scenes::Menu) {
        goBack();
    } else {
        changePage<PausePageScript>();
    }
}

void MapBigScript::backPressed() {
    MapInfoPageScript* panel = mapInfo.get();
    if (panel && panel->gameObject().activeSelf()) {
        playPageSound(&SoundEffects::buttonClick2);
        panel->onBack();
        return;
    }
    onBackMap();
}

// ---- BigMapPlayerScript ----

void BigMapPlayerScript::reflect(platform::ClassBuilder<BigMapPlayerScript>& b) {
    b.field("mapDiameter", &BigMapPlayerScript::mapDiameter);
    b.field("realDiameter", &BigMapPlayerScript::realDiameter);
    b.field("top", &BigMapPlayerScript::top).field("bottom", &BigMapPlayerScript::bottom);
    b.field("icon", &BigMapPlayerScript::icon);
}

// Scales metres to canvas units, world x to picture x and world z to picture y; height is dropped.
// With the default diameters the factor is 2.5 / 20000 = 0.000125, so x = 4000, z = -8000 lands at
// (0.5, -1). A realDiameter of zero gives a factor of 0 and puts the marker at the centre instead
// of dividing by zero.
platform::Vector3 BigMapPlayerScript::getBigMapPosition(const platform::Vector3& position) const {
    const float k = realDiameter != 0.0f ? mapDiameter / realDiameter : 0.0f;
    return {position.x * k, position.z * k, -1.0f};
}

// Only the yaw is kept, since pitch and roll would tilt the flat arrow. It is negated because a
// positive turn about z runs counter-clockwise on the picture: a heading of 90 degrees becomes
// -90.
platform::Quaternion BigMapPlayerScript::getBigMapRotation(const platform::Quaternion& rotation) {
    const float yaw = platform::math::eulerAngles(rotation).y;
    return platform::math::euler(0.0f, 0.0f, -yaw);
}

void BigMapPlayerScript::place(const platform::Vector3& position, const platform::Quaternion& rotation) {
    const platform::Vector3 at = getBigMapPosition(position);
    transform().setLocalPosition(at);
    transform().setLocalRotation(getBigMapRotation(rotation));
    if (auto* rect = gameObject().getComponent<platform::RectTransform>()) rect->anchoredPosition = {at.x, at.y};
}

void BigMapPlayerScript::start() {
    if (top && bottom) {
        // This distance is only logged; the scale comes from the two diameters.
        const platform::Vector3 d = top->position() - bottom->position();
        platform::Log::info("big map calibration: " + std::to_string(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)));
    }
    const platform::Vector3 saved = PlayerModel::instance().getSavedPosition();
    const platform::Quaternion savedRotation = PlayerModel::instance().getSavedRotation();
    const bool hasSaved = saved != platform::Vector3{0.0f};
    if (hasSaved) place(saved, savedRotation);
    // A live aircraft takes over from the saved flight. Nothing here turns activeMode off again,
    // so update() goes on searching if this aircraft is lost. playerPosition is left for the first
    // update() to fill.
    if (platform::GameObject* player = platform::GameObject::findWithTag("Player")) {
        playerActiveTransform = &player->transform();
        activeMode = true;
        return;
    }
    if (hasSaved) {
        playerPosition = saved;
        playerRotation = savedRotation;
    } else {
        // With the default diameters 500000 m becomes 62.5 canvas units, while the picture ends
        // 1.25 from its centre, so onGUI() leaves the marker out. The value is also not zero,
        // which keeps update() from using its fixed spot.
        playerPosition = kNoFlightPosition;
    }
}

void BigMapPlayerScript::update() {
    platform::Vector3 position = playerPosition;
    platform::Quaternion rotation = playerRotation;
    if (activeMode) {
        // A lost aircraft (destroyed, a new one on its way) is looked for twice a second, not
        // every frame: a search by tag walks the scene.
        if (!playerActiveTransform && --framesToSearch_ <= 0) {
            framesToSearch_ = 20;
            platform::GameObject* player = platform::GameObject::findWithTag("Player");
            playerActiveTransform = player ? &player->transform() : nullptr;
        }
        // The last place seen is kept, so a lost aircraft's marker stays where it was last.
        if (const platform::Transform* live = playerActiveTransform.get()) {
            position = playerPosition = live->position();
            rotation = playerRotation = live->rotation();
        }
    }
    // Zero means that no place is known, for instance when the aircraft vanished before update()
    // first read it. The marker then goes to a fixed spot, about (-0.76, -0.80) on the picture
    // with the default diameters.
    if (position != platform::Vector3{0.0f}) {
        place(position, rotation);
    } else {
        place({-6071.85f, 0.0f, -6431.18f}, platform::math::euler(0.0f, 41.0f, 0.0f));
    }
}

void BigMapPlayerScript::onGUI() {
    if (!platform::Gui::drawing() || !icon) return;
    const auto* rect = gameObject().getComponent<platform::RectTransform>();
    if (!rect) return;
    const platform::ScreenRect own = rect->screenRect();
    // Only over the picture: a marker beyond its edge (no flight, or far out at sea) is not drawn.
    if (const platform::Transform* parent = transform().parent()) {
        const auto* picture = parent->gameObject().getComponent<platform::RectTransform>();
        // The centre alone decides, so a marker half over the edge is still drawn whole. Without a
        // parent that has a rect transform there is no edge to test.
        const platform::Vector2 centre{own.x + own.width * 0.5f, own.y + own.height * 0.5f};
        if (picture && !picture->screenRect().contains(centre)) return;
    }
    const platform::GuiRect at = platform::GuiRect::fromScreen(own, static_cast<float>(platform::Screen::height()));
    // The picture has north up; the aircraft's yaw turns the arrow clockwise, as on a compass.
    platform::Gui::beginRotation(-platform::math::eulerAngles(transform().localRotation()).z, at.center());
    platform::Gui::texture(at, *icon);
    // The early returns all come before beginRotation(), so a rotation once begun is ended here
    // and does not turn what is drawn later.
    platform::Gui::endRotation();
}

// ---- MapPageScript ----

void MapPageScript::reflect(platform::ClassBuilder<MapPageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("starsText", &MapPageScript::starsText).field("moneyText", &MapPageScript::moneyText);
    b.operation("onBack", &MapPageScript::onBack);
    b.operation("onMainManu", &MapPageScript::onMainManu);
    b.operation("onBigMap", &MapPageScript::onBigMap);
}

void MapPageScript::show() {
    AbstractUIScript::show();
    setPlayerInfo();
}

void MapPageScript::setPlayerInfo() {
    setPageText(starsText, std::to_string(PlayerModel::stars()));
    setPageText(moneyText, std::to_string(PlayerModel::coins()));
}

void MapPageScript::onBack() {
    playPageSound(&SoundEffects::buttonClick2);
    changePage<GameUIScript>();
}

void MapPageScript::onMainManu() {
    playPageSound(&SoundEffects::buttonClick2);
    changePage<HomePageScript>();
}

void MapPageScript::onBigMap() {
    playPageSound(&SoundEffects::buttonClick2);
    changePage<MapBigScript>();
}

// ---- HomeMapScript ----

void HomeMapScript::reflect(platform::ClassBuilder<HomeMapScript>& b) {
    b.field("isBought", &HomeMapScript::isBought);
    b.field("h_sprites", &HomeMapScript::h_sprites);
    b.operation("refresh", &HomeMapScript::refresh);
}

// Ownership is looked up by the object's name, so renaming the object changes which home it stands
// for. The result overwrites any isBought set in the scene. With a single sprite in the list, an
// owned home finds nothing at index 1 and keeps its current picture.
void HomeMapScript::refresh() {
    isBought = PlayerModel::instance().isHomeBought(gameObject().name());
    const size_t index = isBought ? 1 : 0;
    auto* image = gameObject().getComponent<platform::UIImage>();
    if (image && index < h_sprites.size()) image->setSprite(h_sprites[index]);
}

}  // namespace Aerolith::UI
