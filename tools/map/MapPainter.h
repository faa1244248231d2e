#pragma once
// The big map's pictures, painted from the islands the game itself builds: the island roots of
// the world prefab (World/World) with their island prefabs, each prefab's terrain read through
// ProceduralTerrain exactly as the placed island gets it, and its scenery (every MeshRenderer)
// seen from above in its material's colour. The pictures are committed; a test paints them again
// and fails while the two disagree, so the map cannot drift from the islands.
//
// Needs the content root set, the game's classes registered and an engine (the island prefabs
// are instantiated to read their objects' world transforms).
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/RendererImage.h"
#include "world/ProceduralTerrain.h"

namespace map_pictures {

// A terrain of an island, by the world position of its grid's corner.
struct PlacedTerrain {
    TerrainShape shape;
    platform::Vector3 corner{0.0f};
};

// One piece of scenery as seen from straight above: the outline of its shape on the ground and
// the height of its top.
struct Footprint {
    std::vector<platform::Vector2> hull;  // world x, z; convex, counter-clockwise
    float top = 0.0f;
    platform::Color color;
};

struct IslandOnMap {
    Islands island = Islands::City;
    std::string prefab;
    platform::Vector3 root{0.0f};
    std::vector<PlacedTerrain> terrains;
    std::vector<Footprint> scenery;
    // The square of world ground the island's terrains cover (x, z).
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
};

struct IslandGroup {
    std::vector<IslandOnMap> islands;
    // The map shows the world square [-halfExtent, halfExtent] in x and z, centred on the world's
    // origin (so a world point lands on the picture at its position times a single scale).
    float halfExtent = 0.0f;
    const IslandOnMap* find(Islands island) const;
};

// Everything the pictures are painted from. Throws std::runtime_error when the world prefab has
// no islands or an island prefab cannot be read.
IslandGroup readIslandGroup();

// Side of the group picture in pixels.
inline constexpr int kMapSide = 1024;
// Side of an island panel's picture in pixels.
inline constexpr int kPanelSide = 384;

// The whole group, every island open.
platform::Image paintGroup(const IslandGroup& group, int side = kMapSide);
// An island close up, over its terrain's square: in colour, or grey and hatched when locked.
platform::Image paintIsland(const IslandGroup& group, const IslandOnMap& island, int side, bool locked);
// What lies over a locked island on the group picture: its land grey and hatched inside a bright
// coast line, clear over the sea. Covers the island's terrain square at the group picture's scale.
platform::Image paintLockedOverlay(const IslandGroup& group, const IslandOnMap& island, int mapSide = kMapSide);
// The padlock shown on a locked island's button and panel.
platform::Image paintLock(int side);
// The aircraft's marker: an arrow pointing up (north on the map when the aircraft flies north).
platform::Image paintAircraft(int side);

struct Picture {
    std::string path;  // under the content root
    platform::Image image;
};
// Every picture the map uses, with the file each belongs in.
std::vector<Picture> allPictures(const IslandGroup& group);

// Side, in pixels of the group picture, of the island's terrain square.
float mapPixelsPerMetre(const IslandGroup& group, int mapSide = kMapSide);

}  // namespace map_pictures
