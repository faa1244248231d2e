// An island's plain scenery merged into a few meshes: what is taken and what is left alone, that
// the merged mesh draws the same picture as its parts did, and how it thins out with distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../platform/RendererWindowFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererImage.h"
#include "platform/render/Rendering.h"
#include "platform/window/Window.h"
#include "world/SceneryBatch.h"

using namespace platform;

namespace {

std::shared_ptr<Material> plain(Color color, SurfacePattern pattern = SurfacePattern::None) {
    auto material = std::make_shared<Material>();
    material->color = color;
    material->pattern = pattern;
    return material;
}

GameObject* part(const char* name, Transform* parent, MeshShape shape, Vector3 size, Vector3 at,
                 std::shared_ptr<Material> material) {
    GameObject* object = GameObject::create(name);
    if (parent) object->transform().setParent(parent, false);
    object->transform().setLocalPosition(at);
    auto* mesh = object->addComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->material = std::move(material);
    return object;
}

// Pixels of two pictures of the same size whose colour differs by more than a few steps in any
// channel.
int differingPixels(const Image& a, const Image& b) {
    int differing = 0;
    for (size_t p = 0; p + 3 < a.rgba.size() && p + 3 < b.rgba.size(); p += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c])) > 3) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

std::vector<MergedMesh*> mergedUnder(GameObject& root) {
    std::vector<MergedMesh*> out;
    root.getComponentsInChildren(out);
    return out;
}

class SceneryBatchTest : public testing_support::EngineTest {};

TEST_F(SceneryBatchTest, MergesPlainSceneryAndLeavesAnythingWithBehaviourAlone) {
    GameObject* island = GameObject::create("Island");
    island->transform().setPosition({1000.0f, 5.0f, -400.0f});
    island->transform().setRotation(math::euler({0.0f, 90.0f, 0.0f}));
    Transform* root = &island->transform();
    const auto concrete = plain({0.6f, 0.6f, 0.6f, 1.0f});
    GameObject* kerb = part("Kerb", root, MeshShape::Box, {2, 1, 2}, {10, 0, 10}, concrete);
    kerb->addComponent<BoxCollider>();
    GameObject* cap = part("Cap", &kerb->transform(), MeshShape::Box, {1, 0.5f, 1}, {0, 1, 0}, concrete);
    GameObject* farKerb = part("Far Kerb", root, MeshShape::Box, {2, 1, 2}, {250, 0, 10}, concrete);
    GameObject* spinner = part("Spinner", root, MeshShape::Box, {2, 1, 2}, {20, 0, 10}, concrete);
    spinner->addComponent<SpinAnimation>();
    GameObject* blade = part("Blade", &spinner->transform(), MeshShape::Box, {3, 0.1f, 0.3f}, {0, 1, 0}, concrete);
    GameObject* facade = part("Facade", root, MeshShape::Box, {20, 30, 20}, {40, 15, 10},
                              plain({0.8f, 0.8f, 0.7f, 1.0f}, SurfacePattern::Facade));
    // A facade's windows fit only a box: on any other shape it draws plain on its own.
    GameObject* facadeDrum = part("Facade Drum", root, MeshShape::Cylinder, {20, 30, 20}, {40, 15, 40},
                                  facade->getComponent<MeshRenderer>()->material);
    GameObject* glass = part("Glass", root, MeshShape::Box, {2, 1, 2}, {30, 0, 10}, plain({0.5f, 0.6f, 0.7f, 0.5f}));
    GameObject* hidden = part("Hidden", root, MeshShape::Box, {2, 1, 2}, {12, 0, 10}, concrete);
    hidden->setActive(false);
    GameObject* zone = part("Zone", root, MeshShape::Box, {2, 1, 2}, {14, 0, 10}, concrete);
    zone->addComponent<BoxCollider>()->isTrigger = true;

    auto* batch = island->addComponent<SceneryBatch>();
    batch->cellSize = 100.0f;
    frames(1);  // merges before the first frame

    struct Row {
        GameObject* object;
        bool merged;
    };
    for (const Row& row : {Row{kerb, true}, {cap, true}, {farKerb, true}, {spinner, false}, {blade, false},
                           {facade, true}, {facadeDrum, false}, {glass, false}, {hidden, false}, {zone, false}}) {
        SCOPED_TRACE(row.object->name());
        EXPECT_EQ(row.object->getComponent<MeshRenderer>()->enabled(), !row.merged);
    }
    EXPECT_TRUE(kerb->getComponent<BoxCollider>()->enabled()) << "a merged part keeps its collider";
    EXPECT_EQ(batch->mergedParts(), 4);

    // One mesh per material and cell: the kerb and its cap together, the far kerb on its own,
    // the facade on its own with its box on every vertex.
    std::vector<MergedMesh*> merged = mergedUnder(*island);
    ASSERT_EQ(merged.size(), 3u);
    const auto facades = std::find_if(merged.begin(), merged.end(), [](const MergedMesh* m) { return !m->boxes.empty(); });
    ASSERT_NE(facades, merged.end());
    const MergedMesh& facadeBatch = **facades;
    EXPECT_EQ(facadeBatch.boxes.size(), facadeBatch.vertices.size() / 6 * MergedMesh::kBoxFloats);
    EXPECT_NEAR(facadeBatch.boxes[5], 30.0f, 1e-3f) << "the building's height";
    EXPECT_NEAR(facadeBatch.boxes[7], 40.0f, 1e-3f) << "its centre in the island's frame";
    EXPECT_NEAR(facadeBatch.boxes[8], 10.0f, 1e-3f);
    merged.erase(facades);
    const MergedMesh* near = merged[0]->boundsMin.x < 100.0f ? merged[0] : merged[1];
    EXPECT_TRUE(near->boxes.empty());
    // In the island's own frame, wherever the island stands and however it is turned.
    EXPECT_NEAR(near->boundsMin.x, 9.0f, 1e-3f);
    EXPECT_NEAR(near->boundsMin.y, -0.5f, 1e-3f);
    EXPECT_NEAR(near->boundsMax.y, 1.25f, 1e-3f);
    EXPECT_NEAR(near->boundsMax.z, 11.0f, 1e-3f);
    EXPECT_EQ(near->indices.size(), 2u * 36u) << "two boxes";
    EXPECT_EQ(near->nearIndexCount, near->indices.size()) << "boxes have no coarser shape";
    EXPECT_EQ(near->drawDistance, SceneryBatch::kPropDistance) << "small parts go with distance";

    EXPECT_EQ(batch->merge(), 0) << "nothing is merged twice";
}

// A large island is merged over several frames; a part waits, drawn on its own, until its group
// is built, and one hidden meanwhile is left out (it would otherwise show again from the merge).
TEST_F(SceneryBatchTest, MergesAFewGroupsAFrameAndSkipsWhatWasHiddenMeanwhile) {
    GameObject* island = GameObject::create("Island");
    const auto stone = plain({0.7f, 0.5f, 0.3f, 1.0f});
    // Two cells each well over a frame's share of triangles, then two single boxes.
    for (float cellX : {0.0f, 200.0f}) {
        for (int i = 0; i < 200; ++i) part("Bollard", &island->transform(), MeshShape::Cylinder, {2, 2, 2},
                                            {cellX + static_cast<float>(i % 20) * 3.0f, 0.0f, static_cast<float>(i / 20) * 3.0f},
                                            stone);
    }
    GameObject* late = part("Late", &island->transform(), MeshShape::Box, {2, 2, 2}, {500, 0, 0}, stone);
    GameObject* later = part("Later", &island->transform(), MeshShape::Box, {2, 2, 2}, {700, 0, 0}, stone);
    island->addComponent<SceneryBatch>()->cellSize = 100.0f;
    frames(1);
    EXPECT_LT(mergedUnder(*island).size(), 3u) << "not all at once";
    EXPECT_TRUE(late->getComponent<MeshRenderer>()->enabled()) << "drawn on its own until its group is built";
    late->setActive(false);
    frames(4);
    EXPECT_EQ(mergedUnder(*island).size(), 3u) << "both cells of bollards and the later box, not the hidden one";
    EXPECT_FALSE(later->getComponent<MeshRenderer>()->enabled());
}

// The same few parts drawn one by one and merged: the same picture, in fewer draws. The island
// is turned and one part is mirrored, so a wrong frame, winding or normal would show.
class MergedDrawingTest : public testing_support::RendererWindowTest {
protected:
    void SetUp() override {
        openWindow("merged");
        if (!renderer) return;
        QualitySettings::setRenderScale(1.0f);
        QualitySettings::setPostAntiAliasing(false);
        camera = GameObject::create("Camera");
        camera->addComponent<Camera>()->farClipPlane = 3000.0f;
    }
    void TearDown() override {
        QualitySettings::resetForTests();
        RenderSettings::reset();
        RendererWindowTest::TearDown();
    }
    Image picture() {
        engine.frame(0.02);
        renderer->render(engine.world(), 160, 120);
        return readFramebuffer(160, 120);
    }
    GameObject* camera = nullptr;
};

TEST_F(MergedDrawingTest, AMergedMeshDrawsItsPartsInOneGo) {
    camera->transform().setPosition({0.0f, 2.0f, -7.0f});
    GameObject* island = GameObject::create("Island");
    island->transform().setPosition({-3.5f, 0.0f, 2.0f});
    island->transform().setRotation(math::euler({25.0f, 30.0f, 0.0f}));
    Transform* root = &island->transform();
    const auto stone = plain({0.7f, 0.5f, 0.3f, 1.0f});
    // All in one cell of the grid and one size class, so they make one mesh.
    part("Block", root, MeshShape::Box, {3, 2, 1}, {1, 0, 0}, stone)
        ->transform().setLocalRotation(math::euler({20.0f, 40.0f, 0.0f}));
    part("Post", root, MeshShape::Cylinder, {1, 3, 1}, {4, 0, 0}, stone);
    GameObject* mirrored = part("Wedge", root, MeshShape::Wedge, {2, 2, 2}, {7, 0, 0}, stone);
    mirrored->transform().setLocalScale({-1.0f, 1.0f, 1.0f});
    const Image separate = picture();
    const int separateDraws = renderer->stats().drawCalls;

    island->addComponent<SceneryBatch>();
    picture();
    const Image merged = picture();
    EXPECT_EQ(renderer->stats().drawCalls, 1);
    EXPECT_EQ(separateDraws, 3);
    EXPECT_LT(differingPixels(merged, separate), 8) << "the merged parts look as they did one by one";
}

// Buildings merged keep their own windows: the pattern fits each box's size and the lit windows
// at night are picked by each box's place, so a batch drawn from the island's matrix alone would
// show other windows. By day and at night, the same picture in one draw instead of three.
TEST_F(MergedDrawingTest, MergedFacadesKeepEachBuildingsWindows) {
    camera->transform().setPosition({0.0f, 8.0f, -4.0f});
    GameObject* island = GameObject::create("Island");
    island->transform().setPosition({-16.0f, 0.0f, 24.0f});
    island->transform().setRotation(math::euler({0.0f, 35.0f, 0.0f}));
    Transform* root = &island->transform();
    const auto walls = plain({0.8f, 0.75f, 0.65f, 1.0f}, SurfacePattern::Facade);
    // One cell of the grid, of every size: tall, long and turned, small.
    part("Tower", root, MeshShape::Box, {9, 24, 8}, {10, 12, 5}, walls);
    part("Block", root, MeshShape::Box, {14, 10, 7}, {23, 5, 3}, walls)
        ->transform().setLocalRotation(math::euler({0.0f, -20.0f, 0.0f}));
    part("Shed", root, MeshShape::Box, {6, 7, 11}, {1, 3.5f, 9}, walls);
    RenderSettings& look = RenderSettings::current();
    look.followCamera = false;
    std::vector<Image> separate;
    for (float night : {0.0f, 1.0f}) {
        look.nightLights = night;
        separate.push_back(picture());
        EXPECT_EQ(renderer->stats().drawCalls, 3);
    }
    island->addComponent<SceneryBatch>();
    picture();
    for (size_t i = 0; i < separate.size(); ++i) {
        SCOPED_TRACE(i ? "night" : "day");
        look.nightLights = i ? 1.0f : 0.0f;
        const Image merged = picture();
        EXPECT_EQ(renderer->stats().drawCalls, 1);
        EXPECT_LT(differingPixels(merged, separate[i]), 8) << "the merged buildings look as they did one by one";
    }
}

// A batch of round props thins out with distance: coarser beyond the far distance, gone past
// the draw distance, and on the way back each switch waits until the camera is well inside.
TEST_F(MergedDrawingTest, MergedPropsGoCoarseThenVanishWithDistance) {
    GameObject* island = GameObject::create("Island");
    const auto stone = plain({0.7f, 0.5f, 0.3f, 1.0f});
    for (int i = 0; i < 4; ++i) part("Bollard", &island->transform(), MeshShape::Cylinder, {2.0f, 2.0f, 2.0f},
                                      {static_cast<float>(i) * 3.0f, 0.0f, 0.0f}, stone);
    island->addComponent<SceneryBatch>();
    struct Step {
        float distance;
        int draws;
        bool coarse;
    };
    const float far = SceneryBatch::kFarDistance, gone = SceneryBatch::kPropDistance;
    int fullTriangles = 0;
    for (const Step& step : {Step{20.0f, 1, false}, {far + 10.0f, 1, true}, {far - 5.0f, 1, true},
                             {0.8f * far, 1, false}, {gone + 10.0f, 0, false}, {gone - 5.0f, 0, false},
                             {0.85f * gone, 1, true}}) {
        SCOPED_TRACE(step.distance);
        camera->transform().setPosition({4.5f, 0.0f, -step.distance});
        picture();
        EXPECT_EQ(renderer->stats().drawCalls, step.draws);
        if (!step.draws) continue;
        const int triangles = renderer->stats().triangles;
        if (!fullTriangles) fullTriangles = triangles;
        if (step.coarse) {
            EXPECT_LT(triangles, fullTriangles / 2);
        } else {
            EXPECT_EQ(triangles, fullTriangles);
        }
    }
}

}  // namespace
