// Smoke puffs on game time in fixed storage, the terrain mesh's blocks, the renderer's lists of
// what to draw following the world as objects come, go and switch off, and its scaled picture.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "RendererWindowFixture.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/Effects.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererImage.h"
#include "platform/render/RendererMeshes.h"
#include "platform/render/Rendering.h"
#include "platform/window/Window.h"

using namespace platform;

namespace {

class PuffEmitterTest : public testing_support::EngineTest {
protected:
    PuffEmitter* makeEmitter(int burst, float rate, int maxPuffs) {
        GameObject* object = GameObject::create("Smoke");
        object->setActive(false);
        auto* emitter = object->addComponent<PuffEmitter>();
        emitter->burst = burst;
        emitter->rate = rate;
        emitter->maxPuffs = maxPuffs;
        emitter->lifetime = 1.0f;
        object->setActive(true);
        return emitter;
    }
};

TEST_F(PuffEmitterTest, BurstsAndStreamsWithinItsStorage) {
    PuffEmitter* emitter = makeEmitter(5, 40.0f, 12);
    EXPECT_EQ(emitter->puffs().size(), 5u) << "the burst comes at once";
    const auto* storage = emitter->puffs().data();
    run(3.0);
    EXPECT_EQ(emitter->puffs().size(), 12u) << "a steady stream fills up to the limit and no further";
    EXPECT_EQ(emitter->puffs().data(), storage) << "the puffs never moved to new storage";

    emitter->rate = 0.0f;
    run(1.3);  // the longest life is 1.25 lifetimes
    EXPECT_TRUE(emitter->puffs().empty());
}

TEST_F(PuffEmitterTest, PuffsHangStillWhileThePauseLasts) {
    PuffEmitter* emitter = makeEmitter(3, 0.0f, 8);
    run(0.2);
    const Vector3 before = emitter->puffs().front().position;
    const float age = emitter->puffs().front().age;
    Time::setTimeScale(0.0f);
    run(2.0);
    Time::setTimeScale(1.0f);
    ASSERT_EQ(emitter->puffs().size(), 3u);
    EXPECT_EQ(emitter->puffs().front().position, before);
    EXPECT_FLOAT_EQ(emitter->puffs().front().age, age);
}

// The renderer culls and draws each block of a terrain on its own, at the level of detail its
// distance needs, so every level of a block must cover the block's ground exactly once (no hole,
// no double layer), stay inside the block's bounds, and its skirts must hang only below its edges.
TEST(TerrainMesh, EveryLevelCoversItsBlockOnceWithinItsBounds) {
    // A grid a block fits evenly, one that leaves a narrow last block, and one smaller than a block.
    for (int resolution : {kTerrainBlockCells + 1, 2 * kTerrainBlockCells + 4, 5}) {
        SCOPED_TRACE(resolution);
        std::vector<float> heights(static_cast<size_t>(resolution) * static_cast<size_t>(resolution));
        for (size_t i = 0; i < heights.size(); ++i) heights[i] = 20.0f * std::sin(0.37f * static_cast<float>(i));
        const MeshData mesh = buildTerrain(resolution, {300.0f, 0.0f, 200.0f}, heights);
        const int blocksAlong = (resolution - 2) / kTerrainBlockCells + 1;
        ASSERT_EQ(mesh.blocks.size(), static_cast<size_t>(blocksAlong * blocksAlong));
        auto vertex = [&](uint32_t i) {
            const float* v = &mesh.vertices[static_cast<size_t>(i) * 6];
            return Vector3{v[0], v[1], v[2]};
        };
        float fullGround = 0.0f;
        for (const MeshBlock& block : mesh.blocks) {
            const float area = (block.max.x - block.min.x) * (block.max.z - block.min.z);
            for (int level = 0; level < kTerrainLevels; ++level) {
                SCOPED_TRACE(level);
                const MeshRange& range = block.levels[static_cast<size_t>(level)];
                ASSERT_GT(range.indexCount, 0u);
                ASSERT_LE(range.firstIndex + range.indexCount, mesh.indices.size());
                float ground = 0.0f;
                for (uint32_t t = range.firstIndex; t < range.firstIndex + range.indexCount; t += 3) {
                    const Vector3 a = vertex(mesh.indices[t]), b = vertex(mesh.indices[t + 1]), c = vertex(mesh.indices[t + 2]);
                    for (const Vector3& v : {a, b, c}) {
                        for (int axis = 0; axis < 3; ++axis) {
                            EXPECT_GE(v[axis], block.min[axis] - 1e-3f);
                            EXPECT_LE(v[axis], block.max[axis] + 1e-3f);
                        }
                    }
                    const float up = glm::cross(b - a, c - a).y;
                    if (std::abs(up) < 1e-4f) {
                        // A skirt: it stands on an edge of the block.
                        const bool onEdge = (std::abs(a.x - b.x) < 1e-3f &&
                                             (std::abs(a.x - block.min.x) < 1e-3f || std::abs(a.x - block.max.x) < 1e-3f)) ||
                                            (std::abs(a.z - b.z) < 1e-3f &&
                                             (std::abs(a.z - block.min.z) < 1e-3f || std::abs(a.z - block.max.z) < 1e-3f));
                        EXPECT_TRUE(onEdge) << "a wall inside the block";
                    } else {
                        ground += 0.5f * std::abs(up);
                    }
                }
                EXPECT_NEAR(ground, area, 1e-3f * area) << "the ground is covered once";
                if (level == 0) fullGround += ground;
            }
        }
        EXPECT_NEAR(fullGround, 300.0f * 200.0f, 1e-4f * 300.0f * 200.0f);
    }
}

// A level's error is the most any height of the grid stands off the level's coarser triangles:
// the renderer trusts it to keep the picture within a pixel.
TEST(TerrainMesh, LevelErrorsAreTheHeightTheyMiss) {
    const int n = kTerrainBlockCells + 1;
    auto errors = [&](auto heightAt) {
        std::vector<float> heights(static_cast<size_t>(n) * n);
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) heights[static_cast<size_t>(z) * n + static_cast<size_t>(x)] = heightAt(x, z);
        const MeshData mesh = buildTerrain(n, {320.0f, 0.0f, 320.0f}, heights);
        return mesh.blocks.at(0).error;
    };
    // A slope loses nothing at any level; a spike on an odd vertex is missed by every coarser level.
    const auto slope = errors([](int x, int z) { return 0.5f * static_cast<float>(x) - 0.25f * static_cast<float>(z); });
    for (float e : slope) EXPECT_NEAR(e, 0.0f, 1e-4f);
    const auto spike = errors([](int x, int z) { return x == 5 && z == 9 ? 7.0f : 1.0f; });
    EXPECT_EQ(spike[0], 0.0f);
    for (int level = 1; level < kTerrainLevels; ++level) EXPECT_NEAR(spike[static_cast<size_t>(level)], 6.0f, 1e-4f);
}

TEST(TerrainMesh, LevelsFollowDistanceAndHoldAtTheBoundary) {
    MeshBlock block;
    block.error = {0.0f, 0.1f, 0.4f, 1.6f};
    struct Case {
        float pixelsPerMetre;
        int current, expected;
        const char* why;
    };
    const Case cases[] = {
        {100.0f, 3, 0, "near: the full grid at once"},
        {0.4f, 0, 3, "far: the coarsest level at once"},
        {1.5f, 0, 2, "level 2 misses 0.6 px, level 3 2.4 px"},
        {2.0f, 3, 2, "level 3 misses 3.2 px: finer"},
        {2.2f, 2, 2, "0.88 px: within a pixel, level 2 holds"},
        {2.2f, 1, 1, "0.88 px is not well inside a pixel: level 1 holds"},
        {1.6f, 1, 2, "0.64 px: coarser"},
        {0.7f, 2, 2, "level 3 misses 1.1 px: level 2 holds"},
    };
    for (const Case& c : cases) EXPECT_EQ(terrainLevelFor(block, c.pixelsPerMetre, c.current), c.expected) << c.why;
}

// A real GL context, as the windowed driver has one; skipped where none can be made.
class RendererListsTest : public testing_support::RendererWindowTest {
protected:
    void SetUp() override {
        openWindow("lists");
        if (!renderer) return;
        GameObject* camera = GameObject::create("Camera");
        camera->transform().setPosition({0.0f, 0.0f, -10.0f});
        camera->addComponent<Camera>();
    }
    int drawn() {
        engine.frame(0.02);
        renderer->render(engine.world(), 160, 120);
        return renderer->stats().drawCalls;
    }
    static GameObject* box(const char* name) {
        GameObject* object = GameObject::create(name);
        object->addComponent<MeshRenderer>();
        return object;
    }
};

// The picture drawn smaller and scaled up must still fill the window and show the same scene: the
// sky above, the box in the middle, no black border where the scaled picture fell short.
TEST_F(RendererListsTest, APictureDrawnSmallerFillsTheWindowWithTheSameScene) {
    box("Box");
    auto picture = [&](float scale) {
        QualitySettings::setRenderScale(scale);
        engine.frame(0.02);
        renderer->render(engine.world(), 160, 120);
        return readFramebuffer(160, 120);
    };
    const Image full = picture(1.0f);
    for (float scale : {0.5f, QualitySettings::kMinRenderScale}) {
        SCOPED_TRACE(scale);
        const Image small = picture(scale);
        long difference = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                const uint32_t a = full.pixel(x, y), b = small.pixel(x, y);
                for (int shift : {24, 16, 8}) difference += std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
            }
        }
        // Only the box's edges may differ much: on average a few levels a channel.
        EXPECT_LT(difference / (160 * 120 * 3), 6);
        for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}}) {
            const uint32_t p = small.pixel(x, y);
            EXPECT_GT((p >> 8) & 0xff, 60u) << "corner " << x << "," << y << " is not sky: " << std::hex << p;
        }
    }
    QualitySettings::resetForTests();
}

TEST_F(RendererListsTest, FollowsObjectsThatComeGoAndSwitchOff) {
    GameObject* first = box("First");
    EXPECT_EQ(drawn(), 1);
    GameObject* second = box("Second");
    EXPECT_EQ(drawn(), 2) << "a new object is drawn";
    second->setActive(false);
    EXPECT_EQ(drawn(), 1) << "an inactive one is not";
    second->setActive(true);
    first->getComponent<MeshRenderer>()->setEnabled(false);
    EXPECT_EQ(drawn(), 1) << "nor a disabled renderer";
    destroy(second);
    EXPECT_EQ(drawn(), 0) << "a destroyed one is forgotten";
    first->getComponent<MeshRenderer>()->setEnabled(true);
    first->transform().setPosition({0.0f, 0.0f, -30.0f});
    EXPECT_EQ(drawn(), 0) << "a move needs no new list, and behind the camera it is culled";
}

// A preset's shadow variants are made when a frame first needs them, so switching the quality in
// the middle of a run must draw exactly what a renderer started at that quality draws.
TEST_F(RendererListsTest, AShadowModeFirstUsedMidRunDrawsAsFromTheStart) {
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setRotation(math::euler({50.0f, 30.0f, 0.0f}));
    sun->addComponent<Light>();
    GameObject* ground = box("Ground");
    ground->transform().setLocalScale({12.0f, 0.2f, 12.0f});
    ground->transform().setPosition({0.0f, -1.5f, 0.0f});
    box("Block");
    engine.frame(0.02);
    auto picture = [&](Renderer& r) {
        r.render(engine.world(), 160, 120);
        return readFramebuffer(160, 120).rgba;
    };
    for (const auto& [first, then] : {std::pair{0, 2}, std::pair{2, 5}, std::pair{5, 0}}) {
        QualitySettings::setQualityLevel(first);
        Renderer switched;
        ASSERT_TRUE(switched.ready());
        picture(switched);
        QualitySettings::setQualityLevel(then);
        const std::vector<uint8_t> afterSwitch = picture(switched);
        const int shadowMap = switched.stats().shadowMapSize;
        Renderer fresh;
        EXPECT_EQ(picture(fresh), afterSwitch) << "quality " << first << " then " << then;
        EXPECT_EQ(fresh.stats().shadowMapSize, shadowMap);
    }
    QualitySettings::resetForTests();
}

// What the surface patterns, the night lamps and the edge smoothing draw, each against the same
// scene without them. Pictures are drawn at full size so that a pixel is a pixel of the scene.
class RendererLooksTest : public RendererListsTest {
protected:
    void SetUp() override {
        RendererListsTest::SetUp();
        QualitySettings::setRenderScale(1.0f);
        QualitySettings::setPostAntiAliasing(false);
    }
    void TearDown() override {
        RenderSettings::reset();
        QualitySettings::resetForTests();
        RendererListsTest::TearDown();
    }
    // The game's own night over the scene: a dark sky, and the windows and lamps at `lamps`.
    static void night(float lamps) {
        RenderSettings& look = RenderSettings::current();
        look.followCamera = false;
        look.skyZenith = {0.02f, 0.03f, 0.09f, 1.0f};
        look.skyHorizon = look.fogColor = {0.07f, 0.1f, 0.2f, 1.0f};
        look.ambientLight = {0.17f, 0.21f, 0.34f, 1.0f};
        look.nightLights = lamps;
    }
    Image picture() {
        engine.frame(0.02);
        renderer->render(engine.world(), 160, 120);
        return readFramebuffer(160, 120);
    }
    static int brightness(uint32_t p) { return int((p >> 24) & 0xff) + int((p >> 16) & 0xff) + int((p >> 8) & 0xff); }
    static GameObject* shape(const char* name, MeshShape form, Vector3 size, SurfacePattern pattern, Vector3 at) {
        GameObject* object = GameObject::create(name);
        object->transform().setPosition(at);
        auto* mesh = object->addComponent<MeshRenderer>();
        mesh->shape = form;
        mesh->size = size;
        mesh->material = std::make_shared<Material>();
        mesh->material->color = {0.8f, 0.8f, 0.78f, 1.0f};
        mesh->material->pattern = pattern;
        return object;
    }
};

// A wall 20 m square fills the middle of the picture. As a facade it shows dark windows by day
// and some of them lit at night; as a plain box it is one even colour, day and night alike.
TEST_F(RendererLooksTest, AFacadeHasWindowsByDayAndLightsSomeAtNight) {
    for (SurfacePattern pattern : {SurfacePattern::Facade, SurfacePattern::None}) {
        SCOPED_TRACE(std::string(enumName(pattern)));
        GameObject* wall = shape("Wall", MeshShape::Box, {20.0f, 20.0f, 2.0f}, pattern, {0.0f, 0.0f, 15.0f});
        night(0.0f);
        const Image dark = picture();
        night(1.0f);
        const Image lit = picture();
        int lo = 765, hi = 0, brighter = 0;
        for (int y = 30; y < 90; ++y) {
            for (int x = 40; x < 120; ++x) {
                const int b = brightness(dark.pixel(x, y));
                lo = std::min(lo, b);
                hi = std::max(hi, b);
                if (brightness(lit.pixel(x, y)) > b + 60) ++brighter;
            }
        }
        if (pattern == SurfacePattern::Facade) {
            EXPECT_GT(hi - lo, 80) << "the windows stand out from the wall";
            EXPECT_GT(brighter, 200) << "some windows are lit at night";
            EXPECT_LT(brighter, 60 * 80 * 3 / 4) << "not the whole wall";
        } else {
            EXPECT_LT(hi - lo, 30) << "a plain wall is even, but for its light";
            EXPECT_EQ(dark.rgba, lit.rgba) << "and the night's lamps do not touch it";
        }
        destroy(wall);
    }
}

// A lamp glows in the middle of the picture at night only, under the game's own sky only, and
// not through a box that stands in front of it: anywhere else the picture is exactly the one
// without it.
TEST_F(RendererLooksTest, NightLampsGlowOnlyAtNightAndNotThroughWalls) {
    GameObject* lamp = GameObject::create("Lamp");
    lamp->transform().setPosition({0.0f, 0.0f, 10.0f});
    auto* lights = lamp->addComponent<NightLights>();
    lights->points = {{0.0f, 0.0f, 0.0f}};
    lights->size = 2.0f;
    struct Case {
        const char* what;
        float lamps;
        bool ownSky;
        bool blocked;
        bool glows;
    };
    for (const Case& c : {Case{"at night", 1.0f, true, false, true}, Case{"by day", 0.0f, true, false, false},
                          Case{"under a camera's own sky", 1.0f, false, false, false},
                          Case{"behind a box", 1.0f, true, true, false}}) {
        SCOPED_TRACE(c.what);
        night(c.lamps);
        RenderSettings::current().followCamera = !c.ownSky;
        GameObject* wall = c.blocked ? shape("Wall", MeshShape::Box, {4.0f, 4.0f, 0.5f}, SurfacePattern::None,
                                             {0.0f, 0.0f, 5.0f})
                                     : nullptr;
        lights->setEnabled(false);
        const Image without = picture();
        lights->setEnabled(true);
        const Image with = picture();
        if (c.glows) {
            EXPECT_GT(brightness(with.pixel(80, 60)), brightness(without.pixel(80, 60)) + 200);
        } else {
            EXPECT_EQ(with.rgba, without.rgba);
        }
        if (wall) destroy(wall);
    }
}

// Edge smoothing changes the picture only along edges: the slanted outline of a box, never its
// flat face or the open sky.
TEST_F(RendererLooksTest, SmoothingTouchesOnlyTheEdges) {
    GameObject* block = shape("Block", MeshShape::Box, {4.0f, 4.0f, 1.0f}, SurfacePattern::None, {0.0f, 0.0f, 0.0f});
    block->transform().setRotation(math::euler({0.0f, 0.0f, 17.0f}));
    const Image sharp = picture();
    QualitySettings::setPostAntiAliasing(true);
    const Image smooth = picture();
    int changed = 0, awayFromEdges = 0;
    for (int y = 1; y < 119; ++y) {
        for (int x = 1; x < 159; ++x) {
            if (std::abs(brightness(sharp.pixel(x, y)) - brightness(smooth.pixel(x, y))) <= 6) continue;
            ++changed;
            int contrast = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    contrast = std::max(contrast, std::abs(brightness(sharp.pixel(x + dx, y + dy)) - brightness(sharp.pixel(x, y))));
            }
            if (contrast < 30) ++awayFromEdges;
        }
    }
    EXPECT_GT(changed, 40) << "the outline is smoothed";
    EXPECT_EQ(awayFromEdges, 0) << "nothing else is";
}

// Lit at their corners, surfaces keep the colour and brightness they have lit per pixel: a matte
// box, a metal one (which has no diffuse light to fall back on) and a facade, each compared where
// it fills the picture. The sea is lit per pixel either way, so its pixels keep their light: only
// the widest scale of its mottling goes with the low presets, a level or two of a channel.
TEST_F(RendererLooksTest, CornerLightingKeepsEachSurfacesLookAndLeavesTheSeaAlone) {
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setRotation(math::euler({50.0f, 30.0f, 0.0f}));
    sun->addComponent<Light>();
    const Vector3 size{2.5f, 2.5f, 2.5f};
    shape("Matte", MeshShape::Box, size, SurfacePattern::None, {-3.0f, 0.0f, 0.0f});
    GameObject* metal = shape("Metal", MeshShape::Box, size, SurfacePattern::None, {3.0f, 0.0f, 0.0f});
    metal->getComponent<MeshRenderer>()->material->metallic = 1.0f;
    metal->getComponent<MeshRenderer>()->material->smoothness = 0.6f;
    shape("Facade", MeshShape::Box, size, SurfacePattern::Facade, {0.0f, 0.0f, 0.0f});
    if (Layers::nameToLayer("Water") < 0) Layers::loadFromContent();
    GameObject* sea = shape("Sea", MeshShape::Plane, {400.0f, 0.0f, 400.0f}, SurfacePattern::None, {0.0f, -3.0f, 0.0f});
    sea->setLayer(Layers::nameToLayer("Water"));
    sea->getComponent<MeshRenderer>()->material->color = {0.08f, 0.32f, 0.5f, 0.9f};
    sea->getComponent<MeshRenderer>()->material->smoothness = 0.8f;

    QualitySettings::setPixelLighting(true);
    const Image perPixel = picture();
    QualitySettings::setPixelLighting(false);
    const Image atCorners = picture();
    // The boxes' middles, 31 pixels either side of the picture's centre, and the sea below them.
    auto mean = [](const Image& image, int cx, int cy) {
        int sum = 0;
        for (int y = cy - 5; y <= cy + 5; ++y) {
            for (int x = cx - 5; x <= cx + 5; ++x) sum += brightness(image.pixel(x, y));
        }
        return sum / 121;
    };
    // The metal loses the sun's highlight, the one thing the corners leave out.
    struct Case {
        const char* name;
        int x;
        double tolerance;
    };
    for (const Case& c : {Case{"matte", 49, 0.1}, Case{"facade", 80, 0.1}, Case{"metal", 111, 0.25}}) {
        const int a = mean(perPixel, c.x, 60), b = mean(atCorners, c.x, 60);
        EXPECT_GT(a, 90) << c.name << " is lit";
        EXPECT_NEAR(b, a, c.tolerance * a + 10) << c.name;
    }
    for (int y = 95; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const uint32_t a = perPixel.pixel(x, y), b = atCorners.pixel(x, y);
            for (int shift : {8, 16, 24}) {
                const int channelA = static_cast<int>((a >> shift) & 0xff), channelB = static_cast<int>((b >> shift) & 0xff);
                ASSERT_NEAR(channelA, channelB, 3) << "sea at " << x << "," << y;
            }
        }
    }
}

// A block hanging over a wide ground casts its shadow straight down, on the corner-lit preset with
// hard shadows and on the per-pixel one with soft shadows alike. The ground is one face 40 m
// long, so the shadow's place is blended from corners far outside the shadow's own area: it must
// still fall under the block and nowhere else.
TEST_F(RendererLooksTest, AShadowFallsUnderItsCasterOnAWideFace) {
    GameObject* sun = GameObject::create("Sun");
    sun->transform().setRotation(math::euler({90.0f, 0.0f, 0.0f}));
    sun->addComponent<Light>();
    GameObject* ground = shape("Ground", MeshShape::Box, {20.0f, 0.2f, 40.0f}, SurfacePattern::None, {0.0f, -5.0f, 5.0f});
    ground->getComponent<MeshRenderer>()->material->color = {0.35f, 0.35f, 0.33f, 1.0f};
    shape("Block", MeshShape::Box, {3.0f, 1.0f, 3.0f}, SurfacePattern::None, {0.0f, -2.0f, 5.0f});
    for (int preset : {2, 4}) {
        SCOPED_TRACE(QualitySettings::levelName(preset));
        QualitySettings::setQualityLevel(preset);
        QualitySettings::setRenderScale(1.0f);
        QualitySettings::setPostAntiAliasing(false);
        const Image drawn = picture();
        // The ground under the block, 15 m ahead and 4.9 m down, lies 34 rows below the middle;
        // the shadow is 20 pixels across, and 40 pixels either side is 6 m of sunlit ground.
        const int under = brightness(drawn.pixel(80, 94));
        const int left = brightness(drawn.pixel(40, 94)), right = brightness(drawn.pixel(120, 94));
        EXPECT_GT(left, 150) << "the ground is in the sun";
        EXPECT_NEAR(left, right, 12) << "the sun lights both sides alike";
        EXPECT_LT(under, left * 3 / 4) << "the block's shadow lies under it";
    }
}

// Surf foam is dense at its ring's inner edge and fades out to nothing at its outer one, where a
// plain ring ends hard in its own colour; the shallows are whole inside and fade evenly over their
// outer metres, so they leave no line against the open sea. The ring, 200 m across, faces the
// camera 200 m off.
TEST_F(RendererLooksTest, FoamFadesOutToTheRingsOuterEdge) {
    night(0.0f);
    const Image empty = picture();
    // Pixels along the ring's right-hand radius: about 80 m out (its inner part) and 99 m.
    auto column = [](float metres) { return 80 + static_cast<int>(std::lround(metres * 1.7320508f * 60.0f / 200.0f)); };
    for (SurfacePattern pattern : {SurfacePattern::Foam, SurfacePattern::Shallows, SurfacePattern::None}) {
        SCOPED_TRACE(std::string(enumName(pattern)));
        GameObject* ring = shape("Ring", MeshShape::Torus, {200.0f, 200.0f, 1.0f}, pattern, {0.0f, 0.0f, 190.0f});
        const Image drawn = picture();
        auto gain = [&](float metres) {
            const int x = column(metres);
            return brightness(drawn.pixel(x, 60)) - brightness(empty.pixel(x, 60));
        };
        if (pattern == SurfacePattern::Foam) {
            EXPECT_GT(gain(82.0f), 150) << "dense towards the beach";
            EXPECT_LT(gain(99.0f), 40) << "all but clear at the outer edge";
        } else if (pattern == SurfacePattern::Shallows) {
            const int inside = gain(82.0f), middle = gain(92.0f), edge = gain(99.0f);
            EXPECT_GT(inside, 150) << "whole towards the beach";
            EXPECT_LT(edge, 40) << "clear at the outer edge";
            EXPECT_GT(middle, edge + 25) << "fading, not ending on a line";
            EXPECT_LT(middle, inside - 25);
        } else {
            EXPECT_GT(gain(99.0f), 150) << "a plain ring ends hard";
        }
        destroy(ring);
    }
}

// The surf lies over the shallows whichever way the camera is tilted: rings on the sea round one
// island are drawn in the order they were placed, not by how far their centres, a few centimetres
// apart in height, happen to be along the view. The shallows here are dark, so where the surf's
// dense inner part is drawn under them instead, the pixel goes dark.
TEST_F(RendererLooksTest, TheSurfLiesOverTheShallowsWhicheverWayTheCameraTilts) {
    GameObject* shallows = shape("Shallows", MeshShape::Torus, {200.0f, 200.0f, 0.12f}, SurfacePattern::Shallows,
                                 {0.0f, 0.0f, 0.0f});
    shallows->getComponent<MeshRenderer>()->material->color = {0.05f, 0.05f, 0.05f, 1.0f};
    GameObject* surf = shape("Surf", MeshShape::Torus, {200.0f, 200.0f, 0.12f}, SurfacePattern::Foam, {0.0f, 0.06f, 0.0f});
    surf->getComponent<MeshRenderer>()->material->color = {1.0f, 1.0f, 1.0f, 1.0f};
    for (GameObject* ring : {shallows, surf}) ring->transform().setRotation(math::euler({90.0f, 0.0f, 0.0f}));
    GameObject* camera = GameObject::find("Camera");
    ASSERT_NE(camera, nullptr);
    camera->transform().setPosition({0.0f, 10.0f, -120.0f});
    // Each looks 36 m ahead and 10 m down at the ring's inner part, 84 m from its centre, where
    // the shallows are whole.
    for (const auto& [what, pitch, row] : {std::tuple{"looking a little up", -2.0f, 93}, {"looking a little down", 2.0f, 85}}) {
        SCOPED_TRACE(what);
        camera->transform().setRotation(math::euler({pitch, 0.0f, 0.0f}));
        const Image drawn = picture();
        int brightest = 0;
        for (int y = row - 2; y <= row + 2; ++y) brightest = std::max(brightest, brightness(drawn.pixel(80, y)));
        EXPECT_GT(brightest, 300) << "the surf's foam shows over the dark shallows";
    }
}

}  // namespace
