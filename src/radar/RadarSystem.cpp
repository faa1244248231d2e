/*
 * Draws the radar: a square map of sea, land and marker icons around the player, with a compass
 * needle. Starting up sizes it to the screen and collects markers and land into lists; update
 * keeps the marker positions current and rebuilds the lists when the game mode changes or the
 * Registry flag asks for it, and onGUI draws from those lists alone. The open world and level
 * variants differ in how placeIcon chooses, places and sizes an icon. RadarLoaderScript creates
 * one of the two when the world wakes.
 */
#include "radar/RadarSystem.h"

#include <algorithm>
#include <cmath>

#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "game/WaitLoading.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Layout.h"
#include "platform/render/Rendering.h"
#include "platform/render/Screen.h"
#include "platform/diagnostics/Log.h"
#include "missions/Level.h"
#include "progress/Registry.h"
#include "progress/IslandLoaderScript.h"
#include "world/ObjectLoader.h"
#include "world/ProceduralTerrain.h"

namespace Aerolith {

using platform::Vector2;
using platform::Vector3;

namespace {
// Passed to invoke and invokeRepeating as text, so it must stay equal to the operation name
// registered in reflectRadarFields.
constexpr std::string_view kRefreshOperation = "refreshMarkerObjects";

platform::Color tinted(platform::Color c, platform::Color tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}
}

void AbstractRadarSystem::start() {
    displayCanvas_ = platform::findObjectOfType<platform::CanvasScaler>();
    // Must run before the fit below, because it sets Size and NavIconScaleMultipier afresh and
    // would undo the shrinking.
    applyScreen(static_cast<float>(platform::Screen::height()));
    // A window wider than the display's own shape scales the display by more than its height
    // grew, so its corner buttons above the radar and the aeroplane's throttle lever below it
    // take more of the height than in the layout: the radar gives up as much, or it would lie
    // over the lever's top.
    if (const platform::CanvasScaler* display = displayCanvas_.get(); display && display->referenceResolution.y > 0.0f) {
        const float heightGrew = static_cast<float>(platform::Screen::height()) / display->referenceResolution.y;
        const float scale = display->scale();
        if (scale > heightGrew && scale > 0.0f) {
            // With a reference height of 1080, a screen 1080 high and a display scale of 1.25,
            // heightGrew is 1 and fit is 0.8, so a radar of 300 pixels becomes 240.
            const float fit = heightGrew / scale;
            Size *= fit;
            NavIconScaleMultipier *= fit;
        }
    }
    // Noted before the first update, which would otherwise take the difference for a mode change
    // and refresh again.
    lastGameMode = GameManager::instance().gameMode;
    refreshMarkerObjects();
    findPlayer();
}

// Distance and Scale are worked out from their own current values, so a second call would start
// from already adjusted ones. Size and NavIconScaleMultipier come from RelationalSize each time.
void AbstractRadarSystem::applyScreen(float screenHeight) {
    Distance = radar::rangeMetres(Distance, screenHeight);
    Size = RelationalSize * screenHeight;
    // With RelationalSize 0.25, a height of 1000 and ScaleIndicator 1, Size is 250 and this is
    // 2.5; an iconTextureWidth of 16 then gives icons 40 pixels wide.
    NavIconScaleMultipier = RelationalSize * screenHeight * ScaleIndicator / 100.0f;
    Scale = radar::adjustedScale(Scale, screenHeight);
}

// The outer index of both lists is the index in ObjectTag, and the inner indices pair each
// transform with its position. update and onGUI rely on that pairing, so the two lists are filled
// together and replaced together.
void AbstractRadarSystem::refreshMarkerObjects() {
    std::vector<std::vector<platform::Ref<platform::Transform>>> transforms(ObjectTag.size());
    std::vector<std::vector<Vector3>> positions(ObjectTag.size());
    std::vector<platform::GameObject*> found;
    for (size_t i = 0; i < ObjectTag.size(); ++i) {
        found.clear();
        platform::GameObject::findGameObjectsWithTag(ObjectTag[i], found);
        for (platform::GameObject* object : found) {
            transforms[i].emplace_back(&object->transform());
            positions[i].push_back(object->transform().position());
        }
    }
    markerObjectTransforms = std::move(transforms);
    markerObjectPositions = std::move(positions);

    // The land of every island loaded now; islands stream in and out by distance, and their
    // loader asks for a refresh when they do.
    land.clear();
    std::vector<ProceduralTerrain*> terrains;
    platform::findObjectsOfType(terrains);
    // The terrain's own position serves as its corner, the point of lowest x and z, not its
    // middle.
    for (const ProceduralTerrain* terrain : terrains) addLand(*terrain, terrain->transform().position(), false);
    addLockedIslands();
}

// Samples the terrain once in the middle of each cell and keeps the cells above height 0. heightAt
// takes coordinates counted from the terrain's middle, while the stored centre is in world space.
// For size 100 and cell 20 there are 5 cells a side; the first has x = 10 - 50 = -40 and lands at
// corner.x + 10.
void AbstractRadarSystem::addLand(const ProceduralTerrain& terrain, const Vector3& corner, bool locked) {
    // Never below one metre: a cell of zero would divide by zero, and the number of samples grows
    // with the square of the cells per side.
    const float cell = landCellMetres > 1.0f ? landCellMetres : 1.0f;
    // Rounds down, so a remainder narrower than a cell is not sampled: size 110 with cell 20 still
    // gives 5 cells.
    const int cells = static_cast<int>(terrain.size / cell);
    const float half = terrain.size * 0.5f;
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            const float x = (static_cast<float>(i) + 0.5f) * cell - half;
            const float z = (static_cast<float>(j) + 0.5f) * cell - half;
            // Ground at height 0 or below is left out; the sea square painted first shows there.
            if (terrain.heightAt(x, z) <= 0.0f) continue;
            land.push_back({Vector3{corner.x + half + x, 0.0f, corner.z + half + z}, locked});
        }
    }
}

void AbstractRadarSystem::addLockedIslands() {
    // A locked island's scenery root is switched off, so its terrain is not in the scene; its
    // ground is read from the island's own prefab, so the radar shows the same coast it will have.
    std::vector<IslandLoaderScript*> roots;
    // The second argument asks for inactive objects too; they are the very ones this method is
    // after.
    platform::findObjectsOfType(roots, true);
    bool readPrefab = false;
    for (const IslandLoaderScript* root : roots) {
        // The terrain of an active island has already been added by refreshMarkerObjects.
        if (root->gameObject().activeInHierarchy()) continue;
        const ObjectLoader* loader = root->getComponent<ObjectLoader>();
        if (!loader || loader->prefabName.empty()) continue;
        const Vector3 base = root->transform().position();
        // Cached cells hold world positions, so the same prefab at another base must not match and
        // is read again.
        const auto known = std::find_if(lockedLand_.begin(), lockedLand_.end(), [&](const LockedLand& l) {
            return l.prefab == loader->prefabName && l.base == base;
        });
        if (known != lockedLand_.end()) {
            land.insert(land.end(), known->cells.begin(), known->cells.end());
            continue;
        }
        const auto prefab = platform::Resources::load<platform::Prefab>("Islands/" + loader->prefabName);
        if (!prefab || prefab->content().roots.empty()) continue;
        readPrefab = true;
        // An index rather than an iterator, since addLand may make the vector reallocate. It marks
        // where this island's cells begin, so that only they are copied into the cache.
        const size_t first = land.size();
        // Looks at the direct children of the prefab's first root only; a terrain nested deeper
        // would not reach the radar.
        for (const platform::ObjectDesc& child : prefab->content().roots.front().children) {
            for (const platform::ComponentDesc& component : child.components) {
                if (!component.info || component.info->name() != "ProceduralTerrain") continue;
                // A temporary terrain filled from the stored fields is enough for heightAt; no
                // object is put into the scene.
                ProceduralTerrain terrain;
                platform::readFields(component, terrain);
                addLand(terrain, base + child.position, true);
            }
        }
        // An island without land is remembered too, with no cells, so its prefab is not read at
        // each refresh. A prefab that failed to load is not remembered and is tried again next
        // time.
        lockedLand_.push_back({loader->prefabName, base, {land.begin() + static_cast<std::ptrdiff_t>(first), land.end()}});
    }
    // The prefabs were read for their ground alone; nothing else holds them.
    if (readPrefab) platform::Resources::unloadUnusedAssets();
}

// Both references are set together and both become empty when no object has the tag; update then
// searches again on the next frame.
void AbstractRadarSystem::findPlayer() {
    platform::GameObject* player = platform::GameObject::findWithTag("Player");
    playerGameObject = player;
    playerTransform = player ? &player->transform() : nullptr;
}

bool AbstractRadarSystem::playerExists() const { return playerGameObject && playerTransform; }

bool AbstractRadarSystem::checkDistance(const Vector3& pos) const {
    const platform::Transform* player = playerTransform.get();
    return playerGameObject && player && radar::withinRange(pos, player->position(), Distance);
}

// Without a player the result is the screen's origin, not a usable place. Callers must make sure
// of the player first: the open world placeIcon does so itself, the level one relies on the check
// in onGUI.
Vector2 AbstractRadarSystem::ConvertToNavPosition(const Vector3& pos) const {
    const platform::Transform* player = playerTransform.get();
    if (!playerGameObject || !player) return {0.0f, 0.0f};
    return radar::project(pos, player->position(), centre(), Distance, Scale);
}

void AbstractRadarSystem::update() {
    if (!playerExists()) findPlayer();
    // drawLand divides by Scale, so zero must not get through.
    if (Scale <= 0.0f) Scale = 1.0f;
    for (size_t i = 0; i < markerObjectTransforms.size() && i < markerObjectPositions.size(); ++i) {
        auto& transforms = markerObjectTransforms[i];
        auto& positions = markerObjectPositions[i];
        // A destroyed object keeps its last known place until the next refresh drops it.
        for (size_t j = 0; j < transforms.size() && j < positions.size(); ++j) {
            if (const platform::Transform* t = transforms[j].get()) positions[j] = t->position();
        }
    }
    // The offset keeps the radar clear of the display's corner buttons, which grow with the
    // display's scale: in pixels as they stand, a wide window's buttons reached down over it.
    const platform::CanvasScaler* display = displayCanvas_.get();
    const float layoutScale = display ? display->scale() : 1.0f;
    // Worked out every frame, so the radar follows a change of screen size or display scale,
    // although Size itself stays as start left it.
    inposition = radar::placement(PositionAlignment, platform::Screen::width(), platform::Screen::height(), Size,
                                  PositionOffset * layoutScale);
    const GameMode mode = GameManager::instance().gameMode;
    // Refreshes at once and again two seconds later, which catches objects that appear or vanish
    // in between. Without the new lastGameMode and the cleared flag, the whole rebuild would
    // repeat every frame.
    if (mode != lastGameMode || Registry::getInt(Registry::doRadarRefresh) == 1) {
        refreshMarkerObjects();
        lastGameMode = mode;
        invoke(kRefreshOperation, 2.0f);
        Registry::setInt(Registry::doRadarRefresh, 0);
    }
}

// `at` is the icon's middle: side 20 at (100, 50) fills the square from (90, 40). Without a sprite
// a plain square in ColorMult stands in.
void AbstractRadarSystem::drawIcon(Vector2 at, float side, const platform::Sprite* sprite) {
    const platform::GuiRect r{at.x - side * 0.5f, at.y - side * 0.5f, side, side};
    if (sprite) {
        platform::Gui::texture(r, *sprite, ColorMult);
    } else {
        platform::Gui::rect(r, ColorMult);
    }
}

void AbstractRadarSystem::drawLand() {
    const platform::Transform* player = playerTransform.get();
    if (!player) return;
    const Vector3 p = player->position();
    // Scale is metres per pixel: a cell of 40 metres at Scale 4 is 10 pixels, drawn as 10.5.
    const float cellPixels = landCellMetres / Scale + 0.5f;  // a hair over, so no seams show
    const Vector2 c = centre();
    const float half = Size * 0.5f;
    for (const LandCell& cell : land) {
        const float dx = cell.centre.x - p.x;
        const float dz = cell.centre.z - p.z;
        // A cheap test on each axis that spares most far cells the projection.
        if (std::fabs(dx) > Distance || std::fabs(dz) > Distance) continue;
        // A cell in a corner of the tested square can be about 1.41 times Distance away, so the
        // projection is given twice Distance to cover it.
        const Vector2 v = radar::project(cell.centre, p, c, Distance * 2.0f, Scale);
        // Tests the cell's middle only, so a cell at the border may stick out by half its width.
        if (std::fabs(v.x - c.x) > half || std::fabs(v.y - c.y) > half) continue;
        platform::Gui::rect({v.x - cellPixels * 0.5f, v.y - cellPixels * 0.5f, cellPixels, cellPixels},
                            tinted(cell.locked ? lockedLandColor : landColor, ColorMult));
    }
}

void AbstractRadarSystem::onGUI() {
    // Headless runs draw nothing, and sampling the land for the picture is most of a flight frame.
    if (!platform::Gui::drawing()) return;
    // The player check also covers the code below, which uses the transform without testing it
    // again.
    if (!Show || WaitLoading::covering || TimerUtil::paused() || !playerExists() || GameManager::instance().isGameFinished) return;
    const platform::Transform* player = playerTransform.get();
    const float yaw = player->eulerAngles().y;
    const Vector2 c = centre();
    // The sea and the land under the icons, in the map's own frame.
    if (MapRotation) platform::Gui::beginRotation(-yaw, c);
    platform::Gui::rect({inposition.x, inposition.y, Size, Size}, tinted(seaColor, ColorMult));
    drawLand();
    for (size_t i = 0; i < ObjectTag.size() && i < markerObjectPositions.size(); ++i) {
        // Navtexture may be shorter than ObjectTag; tags beyond its end get the plain square of
        // drawIcon.
        const platform::Sprite* sprite = i < Navtexture.size() ? Navtexture[i].get() : nullptr;
        DrawNav(ObjectTag[i], markerObjectPositions[i], sprite);
    }
    // Drawn after the icons, so it lies over them and turns with the map.
    if (NavBG) platform::Gui::texture({inposition.x, inposition.y, Size, Size}, *NavBG, ColorMult);
    if (MapRotation) platform::Gui::endRotation();
    // The needle turns with the heading over a north-up map, and points up over a turning one.
    if (NavCompass) {
        if (!MapRotation) platform::Gui::beginRotation(yaw, c);
        platform::Gui::texture({c.x - CompassSize * 0.5f, c.y - CompassSize * 0.5f, CompassSize, CompassSize},
                               *NavCompass, ColorMult);
        if (!MapRotation) platform::Gui::endRotation();
    }
}

// The latest radar to wake replaces any earlier one as the instance.
void FreeModeRadarSystem::awake() { instance = this; }

// The lists are rebuilt two seconds after the call, not during it.
void FreeModeRadarSystem::Refresh() { invoke(kRefreshOperation, 2.0f); }

// Only stops the drawing; update goes on following markers, so the radar is current when shown
// again.
void FreeModeRadarSystem::ShowRadar(bool status) { Show = status; }

void FreeModeRadarSystem::DrawNav(std::string_view tag, const std::vector<Vector3>& objectslists,
                                  const platform::Sprite* navtexture) {
    RadarIcon icon;
    for (const Vector3& m : objectslists) {
        if (placeIcon(tag, m, icon)) drawIcon(icon.centre, icon.side, navtexture);
    }
}

// Returns false for a marker that gets no icon, and then `icon` must not be used. Markers beyond
// Distance are dropped; those within it but outside the square are moved to its edge, in the
// marker's direction.
bool FreeModeRadarSystem::placeIcon(std::string_view tag, const Vector3& marker, RadarIcon& icon) const {
    const platform::Transform* player = playerTransform.get();
    if (!player || !checkDistance(marker)) return false;
    const float half = Size * 0.5f;
    const Vector2 v = ConvertToNavPosition(marker);
    const bool inside = radar::insideTest(v, centre(), half, iconTextureWidth);
    // A runway is a place to land, not a heading: past the square it would only clutter the edge.
    if (!inside && tag == "RunwayMarker") return false;
    icon.centre = inside ? v : radar::edgePosition(marker, player->position(), inposition, half);
    // The divisor depends on the tag, the mode and whether the marker is inside: 2.5 times a width
    // of 16 over a divisor of 2 gives 20 pixels.
    icon.side = NavIconScaleMultipier * static_cast<float>(iconTextureWidth) /
                radar::freeModeSizeDivisor(tag, GameManager::instance().gameMode, inside);
    return true;
}

void LevelModeRadarSystem::start() {
    // The base comes first, as it sizes the radar and does the first refresh; the timer only
    // repeats that refresh.
    AbstractRadarSystem::start();
    const std::shared_ptr<const Level>& level = GameManager::instance().currentLevel;
    if (level && level->gameType == Level::GameType::RandomCheckPoints) {
        platform::Log::info("start");
        // Keeps the marker lists current in random checkpoint levels without anyone having to set
        // the Registry flag.
        invokeRepeating(kRefreshOperation, kRandomCheckpointRefresh, kRandomCheckpointRefresh);
    }
}

void LevelModeRadarSystem::DrawNav(std::string_view tag, const std::vector<Vector3>& objectslists,
                                   const platform::Sprite* navtexture) {
    RadarIcon icon;
    for (const Vector3& m : objectslists) {
        if (placeIcon(tag, m, icon)) drawIcon(icon.centre, icon.side, navtexture);
    }
}

// The tag is ignored, so runway markers are also kept at the edge here and all icons have one
// size.
bool LevelModeRadarSystem::placeIcon(std::string_view, const Vector3& marker, RadarIcon& icon) const {
    // The flight model's published place, not the player object: it is what a course measures.
    const Vector3 vehicle = Registry::vehicleCurrentPosition;
    // A straight-line distance that includes height: a marker 300 metres off and 400 metres up
    // counts as 500 away.
    if (glm::length(marker - vehicle) > kMarkerReach) return false;
    const float half = Size * 0.5f;
    const Vector2 v = ConvertToNavPosition(marker);
    icon.centre = radar::insideTest(v, centre(), half, iconTextureWidth)
                      ? v
                      : radar::edgePosition(marker, vehicle, inposition, half);
    icon.side = NavIconScaleMultipier * static_cast<float>(iconTextureWidth);
    return true;
}

// The mode is read once, on waking; a later change of mode does not swap the radar variant.
void RadarLoaderScript::awake() {
    const bool level = GameManager::instance().isMissionOrTraining();
    const std::shared_ptr<platform::Prefab>& prefab = level ? levelModeRadarPrefab : freeModeRadarPrefab;
    if (!prefab) {
        platform::Log::error(std::string("the world has no ") + (level ? "level" : "open world") +
                             " radar template; flying without a radar");
        return;
    }
    platform::instantiate(*prefab, &transform());
}

void RadarLoaderScript::reflect(platform::ClassBuilder<RadarLoaderScript>& b) {
    b.field("freeModeRadarPrefab", &RadarLoaderScript::freeModeRadarPrefab);
    b.field("levelModeRadarPrefab", &RadarLoaderScript::levelModeRadarPrefab);
}

namespace {
// The reflection wants members of the class it describes; the fields live in the shared base.
template <class D, class V>
V D::*own(V AbstractRadarSystem::*member) {
    // V may also be a function type, which lets the same helper serve refreshMarkerObjects as well
    // as the fields.
    return static_cast<V D::*>(member);
}

// Both variants are set from their templates by the same names.
template <class D>
void reflectRadarFields(platform::ClassBuilder<D>& b) {
    // Size and NavIconScaleMultipier are absent because applyScreen derives them. Distance and
    // Scale are set here and then adjusted to the screen in start.
    b.field("RelationalSize", own<D>(&AbstractRadarSystem::RelationalSize));
    b.field("CompassSize", own<D>(&AbstractRadarSystem::CompassSize));
    b.field("Distance", own<D>(&AbstractRadarSystem::Distance));
    b.field("Navtexture", own<D>(&AbstractRadarSystem::Navtexture));
    b.field("ObjectTag", own<D>(&AbstractRadarSystem::ObjectTag));
    b.field("NavCompass", own<D>(&AbstractRadarSystem::NavCompass));
    b.field("NavBG", own<D>(&AbstractRadarSystem::NavBG));
    b.field("PositionOffset", own<D>(&AbstractRadarSystem::PositionOffset));
    b.field("PositionAlignment", own<D>(&AbstractRadarSystem::PositionAlignment));
    b.field("Scale", own<D>(&AbstractRadarSystem::Scale));
    b.field("ScaleIndicator", own<D>(&AbstractRadarSystem::ScaleIndicator));
    b.field("MapRotation", own<D>(&AbstractRadarSystem::MapRotation));
    b.field("ColorMult", own<D>(&AbstractRadarSystem::ColorMult));
    b.field("iconTextureWidth", own<D>(&AbstractRadarSystem::iconTextureWidth));
    b.field("landCellMetres", own<D>(&AbstractRadarSystem::landCellMetres));
    b.field("seaColor", own<D>(&AbstractRadarSystem::seaColor));
    b.field("landColor", own<D>(&AbstractRadarSystem::landColor));
    b.field("lockedLandColor", own<D>(&AbstractRadarSystem::lockedLandColor));
    // Registered under the name that kRefreshOperation holds, so the delayed and repeated
    // refreshes can find it.
    b.operation("refreshMarkerObjects", own<D>(&AbstractRadarSystem::refreshMarkerObjects));
}
}  // namespace

void FreeModeRadarSystem::reflect(platform::ClassBuilder<FreeModeRadarSystem>& b) { reflectRadarFields(b); }

void LevelModeRadarSystem::reflect(platform::ClassBuilder<LevelModeRadarSystem>& b) { reflectRadarFields(b); }

}  // namespace Aerolith
