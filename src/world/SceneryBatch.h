#pragma once
// An island's static scenery merged into a few meshes when the island is first shown: one per
// material, size class and cell of a coarse grid, so that a block of kerbs, lamp poles, roof
// plant and trees costs a few draws instead of hundreds, and each cell can still be left out
// when it is not in view. Small parts are dropped with distance and round ones drawn with fewer
// sides far away (`MergedMesh`). Done once, on the main thread, never per frame.
//
// Only plain scenery is merged: an object whose components are nothing but meshes and solid
// colliders, under parents that are the same, up to this object. Anything with behaviour of its
// own (a spinning roof, a beacon, traffic, a trigger) is left alone with all below it, and so are
// hidden objects, translucent surfaces and the rings of surf and shallows. Facades are merged
// with each vertex carrying its box, so their windows still fit every building. The merged
// objects keep their colliders; only their renderers are switched off.
#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace platform {
class MeshRenderer;
}

class SceneryBatch : public platform::Component {
public:
    float cellSize = 120.0f;  // set in the prefab: metres across a cell of the grid

    // A part whose bounding radius is under the first figure is a prop, under the second a
    // detail; each is left out past its draw distance. Larger parts go only with the fog.
    static constexpr float kPropRadius = 3.0f, kPropDistance = 320.0f;
    static constexpr float kDetailRadius = 8.0f, kDetailDistance = 750.0f;
    // Beyond this a batch with round parts draws them with kFarSegments sides.
    static constexpr float kFarDistance = 200.0f;
    static constexpr int kFarSegments = 8;

    // Groups are built a few a frame, up to about this many triangle indices.
    static constexpr size_t kIndicesPerFrame = 60000;

    SceneryBatch();
    ~SceneryBatch() override;
    static void reflect(platform::ClassBuilder<SceneryBatch>& b);
    // Merges step-wise over the next frames.
    void start() override;
    // Merges at once what is not merged yet; the number of merged meshes made.
    int merge();
    int mergedParts() const { return mergedParts_; }

    struct Part;
    struct Key;
    struct Groups;
    class ShapeCache;

private:
    Groups collect();
    platform::Routine mergeStepwise();
    // One group's merged mesh, its parts' renderers switched off; the indices it holds.
    size_t build(const Key& key, const std::vector<Part>& parts);

    int mergedParts_ = 0;
    // Renderers taken into a group, built or still waiting, so none is merged twice.
    std::set<const platform::MeshRenderer*> claimed_;
    std::unique_ptr<ShapeCache> shapes_;
};
