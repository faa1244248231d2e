#pragma once
// Fills the HeightfieldCollider on its object from a handful of designer values, so an island
// prefab carries a seed instead of tens of thousands of heights. The same values always give
// the same ground, on every machine and run, because missions and landings are placed on it.
//
// The grid's corner sits at the object; its centre is the island's centre. Heights are in
// metres above the object, with the sea floor below zero outside the island radius.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {
struct ContentFile;
}

// The designer values on their own, plain data: the ground can be generated from a copy on the
// loader thread while the frame goes on.
struct TerrainShape {
    int seed = 1;
    int resolution = 129;          // 129 or 257 samples a side
    float size = 1200.0f;          // metres a side
    float baseHeight = 3.0f;       // ground height at the coast line
    float seaDepth = 12.0f;        // depth of the sea floor beyond the island
    float islandRadius = 500.0f;   // metres from the centre where the land meets the sea
    float coastWidth = 0.15f;      // fraction of the radius over which the land falls to the sea
    float hillHeight = 30.0f;      // height the noise adds at its strongest
    float noiseScale = 250.0f;     // metres across the broadest hills
    int octaves = 4;
    float persistence = 0.5f;      // each finer octave's share of the one before
    float cliffSteepness = 0.0f;   // 0 a gentle beach .. 1 a wall at the coast
    float peakSharpness = 1.0f;    // above 1 lifts the highest ground into isolated peaks
    float ridge = 0.0f;            // 0 rounded hills .. 1 sharp ridges
    platform::Vector3 padCenter{0.0f};  // from the grid centre (x and z): the island's start point
    float padRadius = 40.0f;       // the ground is exactly level within this distance
    float padBlend = 40.0f;        // metres over which the level area meets the noise
    float padHeight = 1.0f;
    // A valley from the pad out to the sea, so a pad among hills still looks out over the water:
    // the hills are all but levelled to a metre over the pad along the heading (degrees, 0
    // towards +z, 90 towards +x), over `valleyWidth` metres across at the pad, twice that at the
    // coast, and rise again over `valleyBlend` metres either side. A width of 0 is no valley.
    float valleyHeading = 0.0f;
    float valleyWidth = 0.0f;
    float valleyBlend = 60.0f;

    bool operator==(const TerrainShape&) const = default;

    // Validates the grid size first: anything but the two supported resolutions is an error
    // logged with the object's name, and the nearest supported one is used.
    static int supportedResolution(int requested);
    // Height at a point given relative to the grid centre.
    float heightAt(float x, float z) const;
    std::vector<float> generate() const;

private:
    float fractalNoise(float x, float z) const;
    float valleyAt(float x, float z) const;
};

class ProceduralTerrain : public platform::Component, public TerrainShape {
public:
    static void reflect(platform::ClassBuilder<ProceduralTerrain>& b);
    // Takes ground offered for the same values, else generates it here.
    void awake() override;

    // Every terrain a prefab describes (its own objects, not prefabs it places), read as the
    // prefab would set them. Main thread.
    static std::vector<TerrainShape> describedIn(const platform::ContentFile& prefab);
    // Ground generated ahead (on the loader thread, while an island streams in) for the next
    // awake() with these values, so that placing the island does not generate it on the frame.
    // A few are kept; the oldest goes first. Main thread.
    static void offer(const TerrainShape& shape, std::vector<float> heights);
    static size_t offeredCount();
    static void forgetOffered();

private:
    // Removes and returns ground offered for `shape`, or an empty grid.
    static std::vector<float> takeOffered(const TerrainShape& shape);
};

// Lattice value noise in [0, 1): a hash of the integer lattice point and the seed, smoothly
// interpolated. Our own, so no library change can move the ground.
float valueNoise(float x, float z, uint32_t seed);
