// The generated ground: the same values give the same heights, the start pad is level, and the
// scenery the island generator placed on hills stands on the ground the game builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "platform/content/Resources.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "world/ProceduralTerrain.h"

namespace {

using platform::GameObject;
using platform::HeightfieldCollider;
using platform::Vector3;

struct TerrainCase {
    int seed;
    int resolution;
    float padX, padZ;
    float ridge;
};

constexpr TerrainCase kCases[] = {
    {1, 129, 0.0f, 0.0f, 0.0f},
    {77, 257, 120.0f, -80.0f, 0.6f},
    {-5, 129, -300.0f, 250.0f, 1.0f},
};

void shape(ProceduralTerrain& t, const TerrainCase& c) {
    t.seed = c.seed;
    t.resolution = c.resolution;
    t.size = 1000.0f;
    t.islandRadius = 450.0f;
    t.hillHeight = 200.0f;
    t.octaves = 5;
    t.ridge = c.ridge;
    t.peakSharpness = 1.5f;
    t.padCenter = Vector3{c.padX, 0.0f, c.padZ};
    t.padRadius = 30.0f;
    t.padHeight = 2.0f;
}

class ProceduralTerrainTest : public game_testing::GameTest {
protected:
    // A terrain component to call directly, on an inactive object so that it never wakes.
    std::vector<float> generate(const TerrainCase& c) {
        GameObject* object = GameObject::create("Terrain");
        object->setActive(false);
        auto* t = object->addComponent<ProceduralTerrain>();
        shape(*t, c);
        std::vector<float> heights = t->generate();
        platform::destroy(object);
        return heights;
    }
};

TEST_F(ProceduralTerrainTest, SameValuesGiveTheSameGroundAndTheSeedChangesIt) {
    for (const TerrainCase& c : kCases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        const std::vector<float> a = generate(c);
        ASSERT_EQ(a.size(), static_cast<size_t>(c.resolution) * static_cast<size_t>(c.resolution));
        EXPECT_EQ(a, generate(c));
        TerrainCase other = c;
        other.seed += 1;
        EXPECT_NE(a, generate(other));
        // Hills reach well above the pad and the sea floor lies below the water.
        const auto [low, high] = std::minmax_element(a.begin(), a.end());
        EXPECT_LT(*low, 0.0f);
        EXPECT_GT(*high, 40.0f);
    }
}

TEST_F(ProceduralTerrainTest, ThePadIsLevelOnTheBuiltCollider) {
    for (const TerrainCase& c : kCases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        // The grid's corner is at the object, so the island centre is half the size in.
        const auto roots = buildScene(
            R"([{"name": "Ground", "position": [-500, 0, -500], "components": [{"class": "ProceduralTerrain", "fields": {"seed": )" +
            std::to_string(c.seed) + R"(, "resolution": )" + std::to_string(c.resolution) +
            R"(, "size": 1000, "islandRadius": 450, "hillHeight": 200, "octaves": 5, "ridge": )" + std::to_string(c.ridge) +
            R"(, "peakSharpness": 1.5, "padCenter": [)" + std::to_string(c.padX) + ", 0, " + std::to_string(c.padZ) +
            R"(], "padRadius": 30, "padHeight": 2}}, {"class": "HeightfieldCollider"}]}])");
        const auto* field = roots.front()->getComponent<HeightfieldCollider>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->resolution, c.resolution);
        EXPECT_EQ(field->heights, generate(c));
        // Sample the pad on a fine ring pattern, between grid points too.
        for (float r : {0.0f, 10.0f, 20.0f, 28.0f}) {
            for (int k = 0; k < 12; ++k) {
                const float a = static_cast<float>(k) * 0.5236f;
                const float x = c.padX + r * std::cos(a), z = c.padZ + r * std::sin(a);
                EXPECT_NEAR(field->heightAt(x, z), 2.0f, 1e-4f) << "at " << x << ", " << z;
            }
        }
        leaveScene();
        frames(1);
    }
}

// Streaming generates an island's ground on the loader thread from the values its prefab holds
// and offers it to the terrain as it wakes: the values read must be the ones the placed terrain
// gets, and offered ground is taken only by a terrain with exactly those values.
TEST_F(ProceduralTerrainTest, GroundOfferedAheadIsTakenOnlyByTheSameValues) {
    ProceduralTerrain::forgetOffered();
    for (const char* name : {"Rocky", "City"}) {
        SCOPED_TRACE(name);
        auto prefab = platform::Resources::load<platform::Prefab>(std::string("Islands/") + name);
        ASSERT_TRUE(prefab);
        const std::vector<TerrainShape> shapes = ProceduralTerrain::describedIn(prefab->content());
        ASSERT_EQ(shapes.size(), 1u);
        GameObject* island = platform::instantiate(*prefab);
        const ProceduralTerrain* placed = nullptr;
        for (platform::Transform* child : island->transform().children()) {
            if (auto* t = child->gameObject().getComponent<ProceduralTerrain>()) placed = t;
        }
        ASSERT_NE(placed, nullptr);
        EXPECT_TRUE(shapes[0] == static_cast<const TerrainShape&>(*placed)) << "read as the placed terrain has them";
        platform::destroy(island);
        frames(1);
    }

    const TerrainCase c = kCases[0];
    const std::string fields = R"({"seed": 1, "resolution": 129, "size": 1000, "islandRadius": 450, "hillHeight": 200,
        "octaves": 5, "peakSharpness": 1.5, "padCenter": [0, 0, 0], "padRadius": 30, "padHeight": 2})";
    GameObject* probe = GameObject::create("Probe");
    probe->setActive(false);
    auto* values = probe->addComponent<ProceduralTerrain>();
    shape(*values, c);
    const TerrainShape wanted = *values;
    platform::destroy(probe);
    TerrainShape other = wanted;
    other.seed += 1;
    // Marked grids, so that a taken offer shows in the collider.
    const std::vector<float> marked(129u * 129u, 7.0f), wrong(129u * 129u, -3.0f);
    ProceduralTerrain::offer(other, wrong);
    ProceduralTerrain::offer(wanted, marked);
    auto build = [&] {
        const auto roots = buildScene(R"([{"name": "Ground", "components": [{"class": "ProceduralTerrain", "fields": )" +
                                      fields + R"(}, {"class": "HeightfieldCollider"}]}])");
        return roots.front()->getComponent<HeightfieldCollider>()->heights;
    };
    EXPECT_EQ(build(), marked);
    EXPECT_EQ(ProceduralTerrain::offeredCount(), 1u) << "taken once";
    EXPECT_EQ(build(), generate(c)) << "nothing left for these values: generated here";
    EXPECT_EQ(ProceduralTerrain::offeredCount(), 1u) << "the other values' ground is not taken";
    ProceduralTerrain::forgetOffered();
}

TEST_F(ProceduralTerrainTest, AnUnsupportedResolutionIsReportedAndReplaced) {
    progress_testing::LogCapture log;
    const auto roots = buildScene(
        R"([{"name": "Ground", "components": [{"class": "ProceduralTerrain", "fields": {"resolution": 100}}, {"class": "HeightfieldCollider"}]}])");
    const auto* field = roots.front()->getComponent<HeightfieldCollider>();
    EXPECT_EQ(field->resolution, 129);
    EXPECT_EQ(field->heights.size(), 129u * 129u);
    EXPECT_TRUE(log.mentions("resolution 100"));
}

// A valley levels the hills along its heading from the pad out to the coast, and only there:
// behind the pad and beyond its sides the ground is the same as without it.
TEST_F(ProceduralTerrainTest, AValleyOpensFromThePadToTheSeaAndNowhereElse) {
    TerrainShape hills;
    hills.seed = 3;
    hills.islandRadius = 500.0f;
    hills.hillHeight = 120.0f;
    hills.padRadius = 30.0f;
    hills.padBlend = 60.0f;
    TerrainShape valley = hills;
    valley.valleyHeading = 90.0f;  // towards +x
    valley.valleyWidth = 100.0f;
    valley.valleyBlend = 50.0f;
    const float floor = valley.padHeight + 1.0f;
    float highestLevelled = 0.0f;
    for (float x = 120.0f; x <= 400.0f; x += 20.0f) {
        SCOPED_TRACE(x);
        highestLevelled = std::max(highestLevelled, hills.heightAt(x, 0.0f));
        EXPECT_NEAR(valley.heightAt(x, 0.0f), floor, 0.02f * hills.hillHeight) << "on the floor";
        EXPECT_FLOAT_EQ(valley.heightAt(-x, 0.0f), hills.heightAt(-x, 0.0f)) << "behind the pad";
        EXPECT_FLOAT_EQ(valley.heightAt(x, 260.0f), hills.heightAt(x, 260.0f)) << "beyond its side";
        EXPECT_FLOAT_EQ(valley.heightAt(x, -260.0f), hills.heightAt(x, -260.0f)) << "beyond its other side";
    }
    EXPECT_GT(highestLevelled, floor + 15.0f) << "there were hills to level";
    EXPECT_FLOAT_EQ(valley.heightAt(700.0f, 0.0f), -valley.seaDepth) << "out at sea it is the sea floor";
}

TEST_F(ProceduralTerrainTest, TreesRocksAndHousesStandOnTheGeneratedGround) {
    for (const char* name : {"Forest", "Rocky"}) {
        SCOPED_TRACE(name);
        auto prefab = platform::Resources::load<platform::Prefab>(std::string("Islands/") + name);
        ASSERT_TRUE(prefab);
        GameObject* island = platform::instantiate(*prefab);
        ASSERT_NE(island, nullptr);
        const HeightfieldCollider* ground = nullptr;
        for (platform::Transform* child : island->transform().children()) {
            if (auto* f = child->gameObject().getComponent<HeightfieldCollider>()) ground = f;
        }
        ASSERT_NE(ground, nullptr);
        for (platform::Transform* child : island->transform().children()) {
            const std::string& n = child->gameObject().name();
            const bool standing = n.rfind("Tree", 0) == 0 || n.rfind("Spire", 0) == 0 || n.rfind("Cabin", 0) == 0 ||
                                  n.rfind("Hut", 0) == 0 || n.rfind("Lighthouse", 0) == 0;
            if (!standing) continue;
            const auto* mesh = child->gameObject().getComponent<platform::MeshRenderer>();
            const Vector3 p = child->position();
            const float bottom = p.y - 0.5f * mesh->size.y;
            const float h = ground->heightAt(p.x, p.z);
            // Sunk up to a few metres is fine on a slope; floating is not.
            EXPECT_LE(bottom, h + 0.05f) << n;
            EXPECT_GT(bottom, h - 4.0f) << n;
        }
        platform::destroy(island);
        frames(1);
    }
}

}  // namespace
