#pragma once
// The procedural meshes the renderer draws, built on the CPU: each shape fills the unit box
// (-0.5..0.5 on every axis) and is stretched to a MeshRenderer's size by the model matrix.
//   Box, Sphere       the box and the ellipsoid inside it
//   Cylinder, Cone    along y; the cone's base at y = -0.5, its tip at +0.5
//   Capsule           along the longest side of its size, with round ends whose length equals
//                     the smaller of the other two sides' radius, so stretching keeps them round:
//                     hence one mesh per (axis, end length) rather than one per shape
//   Wedge             a ramp: full height at z = -0.5 sloping down to nothing at z = +0.5
//   Plane             the square at y = 0, facing up
//   Torus             a ring standing in the x-y plane (a gate to fly through along z): its outer
//                     edge touches the box's sides, its tube is a tenth of the box across in x-y
//                     and fills the box's depth, so size (d, d, t) is a ring of diameter d, t deep
// Triangles turn clockwise seen from outside (the front face of our left-handed frame).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Rendering.h"

namespace platform {

// A run of a mesh's indices.
struct MeshRange {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// Cells along a side of a terrain block.
inline constexpr int kTerrainBlockCells = 32;
// A terrain block's levels of detail: level L takes every 2^L-th row and column of the grid.
inline constexpr int kTerrainLevels = 4;

// One square block of a terrain: its triangles at each level of detail, each level's largest
// height error against the full grid (metres), and a bounding box of every level.
struct MeshBlock {
    // Level L's triangles: its grid, then a skirt hanging from each edge the block shares with a
    // neighbour, so that a neighbour drawn at another level leaves no crack between them.
    std::array<MeshRange, kTerrainLevels> levels{};
    std::array<float, kTerrainLevels> error{};
    Vector3 min{0.0f}, max{0.0f};
};

struct MeshData {
    std::vector<float> vertices;  // position xyz, normal xyz
    std::vector<uint32_t> indices;
    // Empty for the shapes; a terrain's square blocks, so that the renderer draws only those in
    // view (a frame cannot afford every triangle of every island), each at the detail its
    // distance needs.
    std::vector<MeshBlock> blocks;
    size_t vertexCount() const { return vertices.size() / 6; }
};

// The level of detail a terrain block is drawn at, from what one metre of height error covers on
// the screen where the block is nearest (pixels per metre). A level is good enough while its
// error stays within a pixel; a block moves to a coarser level only once that level's error is
// well inside a pixel, so a block at the boundary does not flip between levels frame by frame.
int terrainLevelFor(const MeshBlock& block, float pixelsPerMetre, int current);

// Which capsule mesh a size needs: the long axis (0 x, 1 y, 2 z) and the end length as a fraction
// of the whole length, rounded to 1/64 so that near sizes share a mesh.
struct CapsuleForm {
    int axis = 1;
    int endSixtyFourths = 32;
    friend bool operator==(const CapsuleForm&, const CapsuleForm&) = default;
};
CapsuleForm capsuleForm(const Vector3& size);

// `segments` is how many sides the round shapes have (the sphere half as many rings); fewer
// make a cheaper shape for the distance. The torus keeps its own.
inline constexpr int kShapeSegments = 32;
MeshData buildShape(MeshShape shape, CapsuleForm capsule = {}, int segments = kShapeSegments);

// The terrain of a heightfield in its object's frame (heights as given, x and z from 0 to the
// size), split into triangles the way the collider splits its cells, in blocks of
// kTerrainBlockCells square. The full grid of every block comes first, block after block (all of
// the field's triangles exactly once), then the coarser levels and the skirts.
MeshData buildTerrain(int resolution, const Vector3& size, const std::vector<float>& heights);

// Turns every triangle from `firstIndex` on so that its clockwise face looks the way its vertex
// normals point.
void orientTriangles(MeshData& mesh, size_t firstIndex = 0);

}  // namespace platform
