#include "world/ProceduralTerrain.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "platform/content/Content.h"
#include "platform/content/ContentValue.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"

namespace {

uint32_t hash(int32_t x, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(z) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float lattice(int32_t x, int32_t z, uint32_t seed) {
    return static_cast<float>(hash(x, z, seed) >> 8) * (1.0f / 16777216.0f);
}

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float valueNoise(float x, float z, uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = static_cast<int32_t>(fx), iz = static_cast<int32_t>(fz);
    const float tx = smooth(x - fx), tz = smooth(z - fz);
    const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
    const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * tz;
}

namespace {

// A designer value of the shape, as a field of the component.
template <class V>
V ProceduralTerrain::*own(V TerrainShape::*member) {
    return member;
}

struct Offered {
    TerrainShape shape;
    std::vector<float> heights;
};
constexpr size_t kMaxOffered = 6;
std::deque<Offered>& offered() {
    static std::deque<Offered> list;
    return list;
}

void collectTerrains(const platform::ObjectDesc& object, const platform::ContentFile& prefab,
                     std::vector<TerrainShape>& out) {
    for (const platform::ComponentDesc& c : object.components) {
        if (c.info != &platform::classInfoOf<ProceduralTerrain>()) continue;
        // Read through the reflected fields on a loose component, so the values are exactly
        // the ones the placed object will get.
        ProceduralTerrain values;
        platform::LoadContext context;
        context.file = prefab.file;
        context.checking = false;
        for (const platform::ContentMember& member : c.fields.members()) {
            context.pointer = c.pointer + "/fields/" + member.key;
            c.info->field(member.key)->read(&values, member.value, context);
        }
        out.push_back(static_cast<const TerrainShape&>(values));
    }
    for (const platform::ObjectDesc& child : object.children) collectTerrains(child, prefab, out);
}

}  // namespace

void ProceduralTerrain::reflect(platform::ClassBuilder<ProceduralTerrain>& b) {
    b.field("seed", own(&TerrainShape::seed));
    b.field("resolution", own(&TerrainShape::resolution));
    b.field("size", own(&TerrainShape::size));
    b.field("baseHeight", own(&TerrainShape::baseHeight));
    b.field("seaDepth", own(&TerrainShape::seaDepth));
    b.field("islandRadius", own(&TerrainShape::islandRadius));
    b.field("coastWidth", own(&TerrainShape::coastWidth));
    b.field("hillHeight", own(&TerrainShape::hillHeight));
    b.field("noiseScale", own(&TerrainShape::noiseScale));
    b.field("octaves", own(&TerrainShape::octaves));
    b.field("persistence", own(&TerrainShape::persistence));
    b.field("cliffSteepness", own(&TerrainShape::cliffSteepness));
    b.field("peakSharpness", own(&TerrainShape::peakSharpness));
    b.field("ridge", own(&TerrainShape::ridge));
    b.field("padCenter", own(&TerrainShape::padCenter));
    b.field("padRadius", own(&TerrainShape::padRadius));
    b.field("padBlend", own(&TerrainShape::padBlend));
    b.field("padHeight", own(&TerrainShape::padHeight));
    b.field("valleyHeading", own(&TerrainShape::valleyHeading));
    b.field("valleyWidth", own(&TerrainShape::valleyWidth));
    b.field("valleyBlend", own(&TerrainShape::valleyBlend));
}

int TerrainShape::supportedResolution(int requested) { return requested > 193 ? 257 : 129; }

float TerrainShape::fractalNoise(float x, float z) const {
    float sum = 0.0f, weight = 1.0f, total = 0.0f, frequency = 1.0f;
    const int count = std::clamp(octaves, 1, 8);
    for (int i = 0; i < count; ++i) {
        float n = valueNoise(x * frequency, z * frequency, static_cast<uint32_t>(seed) + static_cast<uint32_t>(i) * 7919u);
        // Folding the noise about its middle turns round hills into ridges with sharp crests.
        const float folded = 1.0f - std::fabs(2.0f * n - 1.0f);
        n += (folded - n) * std::clamp(ridge, 0.0f, 1.0f);
        sum += n * weight;
        total += weight;
        weight *= persistence;
        frequency *= 2.0f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

// 1 on the valley's floor, 0 outside it. A little of the hills is left on the floor (heightAt),
// so it rolls like the land either side rather than lying flat as a runway.
float TerrainShape::valleyAt(float x, float z) const {
    if (valleyWidth <= 0.0f) return 0.0f;
    const float heading = glm::radians(valleyHeading);
    const float dirX = std::sin(heading), dirZ = std::cos(heading);
    const float px = x - padCenter.x, pz = z - padCenter.z;
    const float along = std::max(px * dirX + pz * dirZ, 0.0f);
    const float sideX = px - along * dirX, sideZ = pz - along * dirZ;
    const float across = std::sqrt(sideX * sideX + sideZ * sideZ);
    // Wider towards the sea, like a valley its river has cut.
    const float half = 0.5f * valleyWidth * (1.0f + along / std::max(islandRadius, 1.0f));
    if (across <= half) return 1.0f;
    if (valleyBlend <= 0.0f || across >= half + valleyBlend) return 0.0f;
    return 1.0f - smooth((across - half) / valleyBlend);
}

float TerrainShape::heightAt(float x, float z) const {
    const float radius = std::max(islandRadius, 1.0f);
    const float r = std::sqrt(x * x + z * z) / radius;
    const float coast = std::max(coastWidth, 0.01f);
    float land = std::clamp((1.0f - r) / coast, 0.0f, 1.0f);
    // A steeper cliff reaches full height closer to the water.
    land = std::pow(land, 1.0f - 0.9f * std::clamp(cliffSteepness, 0.0f, 1.0f));
    land = smooth(land);

    const float scale = std::max(noiseScale, 1.0f);
    float n = fractalNoise(x / scale, z / scale);
    if (peakSharpness > 0.0f) n = std::pow(n, peakSharpness);
    // The noise grows inland so the hills do not stand right on the beach.
    const float inland = std::clamp(1.0f - r, 0.0f, 1.0f);
    float ground = baseHeight + hillHeight * n * std::sqrt(inland);
    // The valley's floor lies a metre over the pad, low enough that a pilot lifting off sees
    // along it to the sea.
    ground += (padHeight + 1.0f - ground) * 0.985f * valleyAt(x, z);
    float h = -seaDepth + (ground + seaDepth) * land;

    // The collider interpolates between samples, so every cell the pad touches must be level,
    // not only the samples inside it: the level area reaches one cell diagonal further.
    const float cell = size / static_cast<float>(supportedResolution(resolution) - 1);
    const float level = padRadius + 1.41421356f * cell;
    const float dx = x - padCenter.x, dz = z - padCenter.z;
    const float dp = std::sqrt(dx * dx + dz * dz);
    if (dp <= level) return padHeight;
    if (padBlend > 0.0f && dp < level + padBlend) {
        const float t = smooth((dp - level) / padBlend);
        h = padHeight + (h - padHeight) * t;
    }
    return h;
}

std::vector<float> TerrainShape::generate() const {
    const int n = supportedResolution(resolution);
    std::vector<float> heights(static_cast<size_t>(n) * static_cast<size_t>(n));
    const float step = size / static_cast<float>(n - 1);
    const float half = 0.5f * size;
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            heights[static_cast<size_t>(iz) * static_cast<size_t>(n) + static_cast<size_t>(ix)] =
                heightAt(static_cast<float>(ix) * step - half, static_cast<float>(iz) * step - half);
        }
    }
    return heights;
}

void ProceduralTerrain::awake() {
    if (resolution != 129 && resolution != 257) {
        platform::Log::error("ProceduralTerrain on \"" + gameObject().name() + "\": resolution " +
                             std::to_string(resolution) + " is not 129 or 257; using " +
                             std::to_string(supportedResolution(resolution)));
    }
    auto* field = gameObject().getComponent<platform::HeightfieldCollider>();
    if (!field) {
        platform::Log::error("ProceduralTerrain on \"" + gameObject().name() + "\": no HeightfieldCollider to fill");
        return;
    }
    field->resolution = supportedResolution(resolution);
    field->heights = takeOffered(*this);
    if (field->heights.empty()) field->heights = generate();
    const auto [low, high] = std::minmax_element(field->heights.begin(), field->heights.end());
    field->size = platform::Vector3{size, *high - *low, size};
    // The collider may have been added to the physics before us; it keeps its first grid until told.
    field->refreshShape();
}

std::vector<TerrainShape> ProceduralTerrain::describedIn(const platform::ContentFile& prefab) {
    std::vector<TerrainShape> out;
    for (const platform::ObjectDesc& root : prefab.roots) collectTerrains(root, prefab, out);
    return out;
}

void ProceduralTerrain::offer(const TerrainShape& shape, std::vector<float> heights) {
    auto& list = offered();
    list.push_back({shape, std::move(heights)});
    while (list.size() > kMaxOffered) list.pop_front();
}

size_t ProceduralTerrain::offeredCount() { return offered().size(); }

void ProceduralTerrain::forgetOffered() { offered().clear(); }

std::vector<float> ProceduralTerrain::takeOffered(const TerrainShape& shape) {
    auto& list = offered();
    const size_t n = static_cast<size_t>(supportedResolution(shape.resolution));
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!(it->shape == shape) || it->heights.size() != n * n) continue;
        std::vector<float> heights = std::move(it->heights);
        list.erase(it);
        return heights;
    }
    return {};
}
