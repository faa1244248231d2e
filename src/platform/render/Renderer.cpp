#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/content/Tags.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RendererMeshes.h"
#include "platform/render/RendererShaders.h"
#include "platform/render/Rendering.h"

namespace platform {
namespace {

// Shadows cover this far from the camera: the helicopter, what it flies over and the next
// buildings; beyond it the map would be too coarse to show anything.
constexpr float kShadowDistance = 70.0f;
// Parts narrower than this on the picture are left out (pixels across).
constexpr float kSmallestPixels = 0.75f;
// Casters this far above the covered sphere still shadow into it (depth is clamped beyond).
constexpr float kShadowCasterReach = 150.0f;
// The sun of a scene without a Light, so that a test scene or a menu is never drawn black.
constexpr Vector3 kDefaultSunTravel{-0.68f, -0.64f, 0.36f};
constexpr Color kDefaultSunColor{1.0f, 0.95f, 0.86f, 1.0f};
constexpr float kDefaultSunIntensity = 2.6f;
// The lit surfaces' noise lattice: this many points square, repeating.
constexpr int kNoiseSize = 256;
// The cloud layer is baked once into a texture this many texels square, covering the layer's
// plane this far either side of the zenith: the sky shows no cloud nearer the horizon than that.
constexpr int kCloudBakeSize = 1024;
constexpr float kCloudReach = 12.0f;
// Texture units beyond the shadow map's (0).
constexpr GLint kNoiseUnit = 1;
constexpr GLint kCloudUnit = 2;
constexpr GLint kPictureUnit = 3;

Vector3 toLinear(const Color& c) {
    return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f), std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// The shaders' toDisplay on one linear colour: the tone map's soft shoulder, then gamma.
Vector3 toDisplay(const Vector3& linear) {
    Vector3 out;
    for (int i = 0; i < 3; ++i) {
        const float c = std::max(linear[i], 0.0f);
        const float mapped = std::min(c, 0.8f) + 0.2f * (1.0f - std::exp(-std::max(c - 0.8f, 0.0f) / 0.2f));
        out[i] = std::pow(mapped, 1.0f / 2.2f);
    }
    return out;
}

// The sky's hash of a lattice point, as the shaders compute it.
float latticeHash(float x, float y) {
    const double v = std::sin(static_cast<double>(x) * 127.1 + static_cast<double>(y) * 311.7) * 43758.5453;
    return static_cast<float>(v - std::floor(v));
}

int shadowMapSize(ShadowResolution resolution) {
    switch (resolution) {
        case ShadowResolution::Low: return 1024;
        case ShadowResolution::Medium: return 2048;
        case ShadowResolution::High:
        case ShadowResolution::VeryHigh: return 4096;
    }
    return 1024;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLuint boxVbo = 0;  // a merged batch of facades: each vertex's box (MergedMesh::boxes)
    GLsizei indexCount = 0;
    bool built = false;

    // With `boxes`, a merged batch of facades: their per-vertex boxes go to attributes 2 to 4.
    void upload(const MeshData& data, const std::vector<float>* boxes = nullptr) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        if (boxes && !boxes->empty()) {
            constexpr GLsizei stride = MergedMesh::kBoxFloats * sizeof(float);
            glGenBuffers(1, &boxVbo);
            glBindBuffer(GL_ARRAY_BUFFER, boxVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(boxes->size() * sizeof(float)), boxes->data(),
                         GL_STATIC_DRAW);
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
            glEnableVertexAttribArray(4);
            glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
        }
        glBindVertexArray(0);
        indexCount = static_cast<GLsizei>(data.indices.size());
        built = true;
    }
    void release() {
        if (!built) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ebo);
        if (boxVbo) glDeleteBuffers(1, &boxVbo);
        *this = {};
    }
    void draw() const { draw(0, static_cast<uint32_t>(indexCount)); }
    void draw(uint32_t firstIndex, uint32_t count) const {
        glBindVertexArray(vao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)));
    }
};

// A merged mesh's triangles on the GPU, and which of its levels it was last drawn at.
struct MergedGpu {
    ObjectId owner;
    uint32_t revision = 0;
    GpuMesh mesh;
    bool far = false;
    bool shown = true;
    int lastUsedFrame = 0;
};

struct CapsuleMesh {
    CapsuleForm form;
    GpuMesh mesh;
};

struct TerrainMesh {
    ObjectId collider;
    int resolution = 0;
    Vector3 size{0.0f};
    size_t heightCount = 0;
    float minHeight = 0.0f, maxHeight = 0.0f;
    std::vector<MeshBlock> blocks;
    // The level of detail each block was last drawn at.
    std::vector<uint8_t> blockLevels;
    GpuMesh mesh;
    int lastUsedFrame = 0;
};

// The lit program's variants: what a surface is made of, how many shadow-map taps it takes, and
// whether it is lit per pixel (0) or at its corners (1).
enum Surface { SurfacePlain, SurfaceMottled, SurfaceTerrain, SurfaceFacade, SurfaceFoam, SurfaceSea, SurfaceCount };
constexpr std::array<int, 3> kShadowTaps{0, 1, 9};
constexpr size_t kLightings = 2;

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    // The part of the mesh drawn: all of it unless indexCount is set (a terrain's block).
    uint32_t firstIndex = 0, indexCount = 0;
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    glm::vec4 color{1.0f};  // linear rgb, alpha
    Vector3 emission{0.0f};
    float smoothness = 0.5f;
    float metallic = 0.0f;
    Vector3 center{0.0f};  // bounding sphere
    float radius = 0.0f;
    float viewDepth = 0.0f;
    bool castShadows = true;
    bool mirrored = false;
    bool terrain = false;
    bool blend = false;  // drawn blended over what is behind it, writing no depth
    // A translucent surface on the water layer: drawn before the sky, writing depth, so the sky
    // is not shaded under the sea.
    bool water = false;
    float detail = 0.0f;
    Surface surface = SurfacePlain;
    Vector3 terrainBands{0.0f};
    // A terrain block's levels of detail, and the level it was last drawn at.
    const MeshBlock* block = nullptr;
    uint8_t* level = nullptr;
    // A merged mesh's levels and how far it is drawn; partRadius its largest part's.
    const MergedMesh* merged = nullptr;
    MergedGpu* mergedGpu = nullptr;
    float partRadius = 0.0f;
    // A merged batch of facades: each vertex carries its own box for the window pattern.
    bool boxesPerVertex = false;

    void draw() const {
        if (indexCount) {
            mesh->draw(firstIndex, indexCount);
        } else {
            mesh->draw();
        }
    }
};

float detailFor(float radius) { return surfaceDetailFor(radius); }

struct Plane {
    glm::vec4 v;
    float distance(const Vector3& p) const { return v.x * p.x + v.y * p.y + v.z * p.z + v.w; }
};

// The six planes of a view-projection's frustum, normals inwards.
std::array<Plane, 6> frustumPlanes(const glm::mat4& m) {
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<Plane, 6> planes{{{row(3) + row(0)}, {row(3) - row(0)}, {row(3) + row(1)}, {row(3) - row(1)},
                                 {row(3) + row(2)}, {row(3) - row(2)}}};
    for (Plane& p : planes) p.v /= glm::length(glm::vec3(p.v));
    return planes;
}

bool sphereVisible(const std::array<Plane, 6>& planes, const Vector3& center, float radius) {
    for (const Plane& p : planes) {
        if (p.distance(center) < -radius) return false;
    }
    return true;
}

struct LitUniforms {
    GLint model, normalMatrix, viewProj, color, emission, smoothness, metallic, cameraPos, ambient, fogDensity, fogColor,
        terrainBands, detail, horizon, zenith, sunDir, sunColor, shadowMap, lightViewProj, shadowTexel,
        shadowNormalBias, shadowDepthBias, shadowSphere, noise, nightLights, boxesPerVertex;
};


struct LitProgram {
    GLuint program = 0;
    LitUniforms u{};
};

struct SkyUniforms {
    GLint inverseViewProj, horizon, zenith, sunDir, sunColor, stars, moon, flare, clouds, cloudReach;
};

struct DotUniforms {
    GLint viewProj, pixelsPerMetre, cameraPos, fogDensity, amount;
};

struct PuffUniforms {
    GLint viewProj, right, up, puff, spin, color, glow, seed, ambient, cameraPos, fogDensity, fogColor, sunDir, sunColor,
        horizon, zenith;
};

// One puff of smoke or fire as the frame draws it, sorted far to near.
struct PuffDraw {
    glm::vec4 centreAndSize{0.0f};
    glm::vec4 color{0.0f};  // linear rgb, alpha
    float spin = 0.0f;
    float glow = 0.0f;
    float depth = 0.0f;
};

// A puff's colour and size over its life: it swells, fades in quickly and out slowly.
PuffDraw puffDraw(const PuffEmitter& emitter, const PuffEmitter::Puff& puff) {
    const float t = std::clamp(puff.age / puff.life, 0.0f, 1.0f);
    const Color& a = emitter.startColor;
    const Color& b = emitter.endColor;
    const Color c{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    PuffDraw draw;
    const float size = emitter.startSize + (emitter.endSize - emitter.startSize) * std::sqrt(t);
    draw.centreAndSize = glm::vec4(puff.position, size);
    draw.color = glm::vec4(toLinear(c), std::clamp(c.a, 0.0f, 1.0f) * std::min(t * 12.0f, 1.0f));
    draw.spin = puff.spin;
    draw.glow = emitter.look == PuffLook::Fire ? 1.0f : 0.0f;
    return draw;
}

// What the frame's sun and sky are, from the scene's light and the render settings.
struct SkyLook {
    Vector3 toSun{0.0f, 1.0f, 0.0f};
    Vector3 sunColor{0.0f};  // linear, times intensity
    Vector3 horizon{0.0f}, zenith{0.0f}, ambient{0.0f}, fogColor{0.0f};
    glm::vec4 flare{0.0f};   // linear colour times brightness, size
    float stars = 0.0f, moon = 0.0f;
    ShadowQuality shadows = ShadowQuality::Disable;
};

// The light can only lower what the quality preset allows.
ShadowQuality shadowsFor(ShadowQuality quality, LightShadows light) {
    if (quality == ShadowQuality::Disable || light == LightShadows::None) return ShadowQuality::Disable;
    if (quality == ShadowQuality::HardOnly || light == LightShadows::Hard) return ShadowQuality::HardOnly;
    return ShadowQuality::All;
}

// The look of a scene that sets none, from its camera's background colour.
void followBackground(SkyLook& look, const Color& background) {
    look.horizon = toLinear(background);
    look.zenith = look.horizon * Vector3{0.42f, 0.58f, 0.95f} * 0.9f;
    const float grey = glm::dot(look.horizon, Vector3{0.3f, 0.59f, 0.11f});
    look.ambient = glm::mix(Vector3{grey}, look.horizon, 0.6f) * 0.88f;
    look.fogColor = look.horizon;
}

SkyLook skyLook(const Light* light, const RenderSettings& settings, const Color& background) {
    SkyLook look;
    Vector3 travel = kDefaultSunTravel;
    Color color = kDefaultSunColor;
    float intensity = kDefaultSunIntensity;
    LightShadows shadows = LightShadows::Soft;
    if (light) {
        travel = light->transform().rotation() * math::forward;
        color = light->color;
        intensity = light->intensity;
        shadows = light->shadows;
    }
    look.toSun = glm::length(travel) > 1e-6f ? -glm::normalize(travel) : math::up;
    look.sunColor = toLinear(color) * std::max(intensity, 0.0f);
    if (settings.followCamera) {
        followBackground(look, background);
    } else {
        look.horizon = toLinear(settings.skyHorizon);
        look.zenith = toLinear(settings.skyZenith);
        look.ambient = toLinear(settings.ambientLight) * std::max(settings.ambientIntensity, 0.0f);
        look.fogColor = toLinear(settings.fogColor);
        look.stars = std::clamp(settings.starAmount, 0.0f, 1.0f);
        look.moon = std::clamp(settings.moonAmount, 0.0f, 1.0f);
    }
    if (light && light->flare) {
        const LensFlare& f = *light->flare;
        // The moon leaves no flare on the picture.
        const Vector3 glow = look.sunColor * toLinear(f.tint) * std::max(f.brightness, 0.0f) * (1.0f - look.moon);
        look.flare = glm::vec4(glow, std::max(f.size, 0.05f));
    }
    look.shadows = shadowsFor(QualitySettings::shadows(), shadows);
    return look;
}

// Where the sun's depth map lies over the near part of the view, as the lit passes read it.
struct ShadowFit {
    size_t mode = 0;  // index into kShadowTaps: 0 is a frame without shadows
    glm::mat4 lightViewProj{1.0f};
    float texelWorld = 0.0f;  // metres across one texel of the map
    float depthRange = 1.0f;  // metres from the map's near plane to its far one
    Vector3 center{0.0f};     // the sphere the map covers
    float radius = 0.0f;
};

// What the passes of one frame share: how it is seen, its sky and fog, and its shadow fit.
struct Frame {
    // The picture's framebuffer (0 the window's) and its size in pixels.
    GLuint target = 0;
    int width = 0, height = 0;
    Vector3 eye{0.0f};
    Quaternion rotation = math::identity;
    Vector3 forward{0.0f};
    float fov = 0.0f, aspect = 1.0f, farClip = 0.0f;
    // Pixels of the picture across one metre seen one metre ahead.
    float focalPixels = 1.0f;
    // Beyond this distance the fog has closed to within half a step of an 8-bit colour: a
    // surface wholly past it would draw as the fog itself.
    float fogEnd = 0.0f;
    glm::mat4 viewProj{1.0f};
    glm::mat4 skyInverse{1.0f};  // inverse of the projection times the view's rotation alone
    std::array<Plane, 6> planes{};
    SkyLook look;
    float fogDensity = 0.0f;
    float nightLights = 0.0f;  // 0..1
    float focalY = 1.0f;       // the projection's y scale
    size_t lighting = 0;       // the lit programs' set: 0 per pixel, 1 at the corners
    ShadowFit shadow;
};

}  // namespace

struct Renderer::State {
    using LitSet = std::array<std::array<LitProgram, kShadowTaps.size()>, SurfaceCount>;
    std::array<LitSet, kLightings> lit{};
    std::array<std::array<bool, kShadowTaps.size()>, kLightings> litFailed{};
    // The sky by day, and with the night's stars and moon.
    std::array<GLuint, 2> sky{};
    std::array<SkyUniforms, 2> skyU{};
    GLuint depth = 0, puff = 0, present = 0, smoothPresent = 0, dots = 0;
    GLint presentPictureUniform = -1;
    DotUniforms dotsU{};
    // The night lights' points in world space, refilled each night frame into one buffer.
    GLuint dotVao = 0, dotVbo = 0;
    size_t dotCapacity = 0;
    std::vector<float> dotScratch;
    GLuint noiseTexture = 0, cloudTexture = 0;
    PuffUniforms puffU{};
    GLint depthModel = -1, depthViewProj = -1;
    GLuint emptyVao = 0;

    std::array<GpuMesh, EnumNames<MeshShape>::names.size()> shapes{};
    // Held by pointer: draw items point at the meshes while more are added.
    std::vector<std::unique_ptr<CapsuleMesh>> capsules;
    std::vector<std::unique_ptr<TerrainMesh>> terrains;
    std::vector<std::unique_ptr<MergedGpu>> mergedMeshes;
    size_t mergedHint = 0;

    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;

    // The 3D picture drawn smaller than the window, then scaled up to it.
    GLuint pictureFbo = 0, pictureColor = 0, pictureDepth = 0;
    int pictureWidth = 0, pictureHeight = 0;
    // The picture with its edges smoothed, at the picture's size, when it is then scaled up.
    GLuint smoothFbo = 0, smoothColor = 0;
    int smoothWidth = 0, smoothHeight = 0;
    bool pictureBroken = false;  // the driver refused it: the picture is drawn at full size
    // A window without multisampling is made without a depth buffer (Window.cpp): the picture
    // then always has a target of its own, and the window only receives finished pixels.
    bool windowHasDepth = true;
    int waterLayer = -1;

    std::vector<DrawItem> items;
    std::vector<const DrawItem*> opaque;
    std::vector<const DrawItem*> blended;
    std::vector<const DrawItem*> water;
    RenderStats stats;
    int frame = 0;
    bool passTiming = false;
    std::chrono::steady_clock::time_point passStart{};

    // With pass timing on: waits for the GPU and books the time since the last mark to `pass`.
    void endPass(RenderPass pass) {
        if (!passTiming) return;
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        stats.passMs[static_cast<size_t>(pass)] += std::chrono::duration<double, std::milli>(now - passStart).count();
        passStart = now;
    }

    Camera* camera = nullptr;

    const GpuMesh& shapeMesh(MeshShape shape, const Vector3& size) {
        if (shape == MeshShape::Capsule) {
            const CapsuleForm form = capsuleForm(size);
            for (const auto& c : capsules) {
                if (c->form == form) return c->mesh;
            }
            capsules.push_back(std::make_unique<CapsuleMesh>(CapsuleMesh{form, {}}));
            capsules.back()->mesh.upload(buildShape(shape, form));
            return capsules.back()->mesh;
        }
        GpuMesh& mesh = shapes[static_cast<size_t>(shape)];
        if (!mesh.built) mesh.upload(buildShape(shape));
        return mesh;
    }

    TerrainMesh* terrainMesh(const HeightfieldCollider& field) {
        const size_t count = field.heights.size();
        for (const auto& t : terrains) {
            if (t->collider != field.id()) continue;
            // The collider keeps its grid once built; a different grid is a different terrain.
            if (t->resolution == field.resolution && t->size == field.size && t->heightCount == count) return t.get();
            // Its mesh may be in this frame's list already: it goes with the stale ones.
            t->lastUsedFrame = frame - 1000;
        }
        const MeshData data = buildTerrain(field.resolution, field.size, field.heights);
        if (data.indices.empty()) return nullptr;
        auto made = std::make_unique<TerrainMesh>();
        made->collider = field.id();
        made->resolution = field.resolution;
        made->size = field.size;
        made->heightCount = count;
        const auto [lo, hi] = std::minmax_element(field.heights.begin(), field.heights.end());
        made->minHeight = *lo;
        made->maxHeight = *hi;
        made->mesh.upload(data);
        made->blocks = data.blocks;
        made->blockLevels.assign(made->blocks.size(), 0);
        terrains.push_back(std::move(made));
        return terrains.back().get();
    }

    // What to draw, gathered from the world only when its set of live components changes: a
    // frame then visits just these, not every object.
    std::vector<MeshRenderer*> meshRenderers;
    std::vector<HeightfieldCollider*> heightfields;
    std::vector<Camera*> cameras;
    std::vector<PuffEmitter*> emitters;
    std::vector<NightLights*> lamps;
    std::vector<MergedMesh*> merged;
    std::vector<PuffDraw> puffs;
    uint64_t gatheredVersion = ~uint64_t{0};
    const World* gatheredWorld = nullptr;

    void gather(const World& world) {
        if (&world == gatheredWorld && World::liveComponentsVersion() == gatheredVersion) return;
        gatheredWorld = &world;
        gatheredVersion = World::liveComponentsVersion();
        waterLayer = Layers::nameToLayer("Water");
        meshRenderers.clear();
        heightfields.clear();
        cameras.clear();
        emitters.clear();
        lamps.clear();
        merged.clear();
        world.forEachObject([this](GameObject& object) { gatherFrom(object); return true; }, false);
    }

    void gatherFrom(GameObject& object) {
        bool hasMesh = false;
        for (const auto& component : object.components()) {
            if (!component->isActiveAndEnabled()) continue;
            if (auto* renderer = dynamic_cast<MeshRenderer*>(component.get())) {
                hasMesh = true;
                meshRenderers.push_back(renderer);
            } else if (auto* cam = dynamic_cast<Camera*>(component.get())) {
                cameras.push_back(cam);
            } else if (auto* emitter = dynamic_cast<PuffEmitter*>(component.get())) {
                emitters.push_back(emitter);
            } else if (auto* lights = dynamic_cast<NightLights*>(component.get())) {
                lamps.push_back(lights);
            } else if (auto* batch = dynamic_cast<MergedMesh*>(component.get())) {
                merged.push_back(batch);
            }
        }
        if (hasMesh) return;
        for (const auto& component : object.components()) {
            if (auto* field = dynamic_cast<HeightfieldCollider*>(component.get()); field && field->isActiveAndEnabled())
                heightfields.push_back(field);
        }
    }

    void collect() {
        for (Camera* cam : cameras) {
            if (!camera || cam->depth > camera->depth) camera = cam;
        }
        for (MeshRenderer* renderer : meshRenderers) addMesh(*renderer, renderer->transform().localToWorldMatrix());
        for (HeightfieldCollider* field : heightfields) addTerrain(*field);
        for (MergedMesh* batch : merged) addMerged(*batch);
    }

    // A merged mesh's GPU copy, uploaded when first drawn or when its triangles changed.
    // The batches come in the same order every frame, so the search starts after the last one
    // found and a frame costs one step a batch rather than a pass over all of them.
    MergedGpu* mergedGpu(const MergedMesh& batch) {
        MergedGpu* found = nullptr;
        for (size_t k = 0, n = mergedMeshes.size(); k < n; ++k) {
            const size_t i = (mergedHint + k) % n;
            if (mergedMeshes[i]->owner == batch.id()) {
                found = mergedMeshes[i].get();
                mergedHint = i + 1;
                break;
            }
        }
        if (found && found->revision == batch.revision) return found;
        if (batch.indices.empty() || batch.vertices.empty()) return nullptr;
        if (!found) {
            mergedMeshes.push_back(std::make_unique<MergedGpu>());
            found = mergedMeshes.back().get();
            found->owner = batch.id();
        }
        found->mesh.release();
        MeshData data;
        data.vertices = batch.vertices;
        data.indices = batch.indices;
        found->mesh.upload(data, facadeBoxes(batch) ? &batch.boxes : nullptr);
        found->revision = batch.revision;
        return found;
    }

    // A batch whose windows are drawn from each vertex's own box: a Facade material with a box
    // for every vertex. Without them it draws plain, as a facade on any other shape does.
    static bool facadeBoxes(const MergedMesh& batch) {
        return batch.material && batch.material->pattern == SurfacePattern::Facade && !batch.vertices.empty() &&
               batch.boxes.size() == batch.vertices.size() / 6 * MergedMesh::kBoxFloats;
    }

    void addMerged(const MergedMesh& batch) {
        MergedGpu* gpu = mergedGpu(batch);
        if (!gpu) return;
        gpu->lastUsedFrame = frame;
        DrawItem item;
        item.mesh = &gpu->mesh;
        item.merged = &batch;
        item.mergedGpu = gpu;
        item.model = batch.transform().localToWorldMatrix();
        const glm::mat3 linear(item.model);
        item.normalMatrix = glm::transpose(glm::inverse(linear));
        item.mirrored = glm::determinant(linear) < 0.0f;
        setMaterial(item, batch.material.get());
        item.castShadows = batch.castShadows && item.color.a >= 0.99f;
        const Vector3 half = 0.5f * (batch.boundsMax - batch.boundsMin);
        item.center = Vector3(item.model * glm::vec4(0.5f * (batch.boundsMin + batch.boundsMax), 1.0f));
        item.radius = glm::length(linear * half);
        item.partRadius = batch.partRadius > 0.0f ? batch.partRadius : item.radius;
        item.detail = std::clamp(batch.detail, 0.0f, 1.0f);
        item.surface = item.detail > 0.0f ? SurfaceMottled : SurfacePlain;
        if (facadeBoxes(batch)) {
            item.surface = SurfaceFacade;
            item.boxesPerVertex = true;
        }
        item.blend = item.color.a < 0.99f;
        // Until the camera has seen it this frame, the level it was last drawn at.
        const auto total = static_cast<uint32_t>(batch.indices.size());
        const uint32_t nearCount = std::min(batch.nearIndexCount ? batch.nearIndexCount : total, total);
        const bool far = gpu->far && nearCount < total;
        item.firstIndex = far ? nearCount : 0;
        item.indexCount = far ? total - nearCount : nearCount;
        items.push_back(item);
    }

    // A material's look on a draw; without a material a shape shows plain grey rather than
    // vanishing.
    static void setMaterial(DrawItem& item, const Material* material) {
        const Color color = material ? material->color : Color{0.7f, 0.7f, 0.7f, 1.0f};
        item.color = glm::vec4(toLinear(color), std::clamp(color.a, 0.0f, 1.0f));
        item.emission = material ? toLinear(material->emission) : Vector3{0.0f};
        item.smoothness = material ? std::clamp(material->smoothness, 0.0f, 1.0f) : 0.3f;
        item.metallic = material ? std::clamp(material->metallic, 0.0f, 1.0f) : 0.0f;
    }

    void addMesh(const MeshRenderer& renderer, const glm::mat4& world) {
        Vector3 size = renderer.size;
        // A flat shape still needs an invertible matrix for its normals.
        for (int i = 0; i < 3; ++i) {
            if (std::abs(size[i]) < 1e-4f) size[i] = size[i] < 0.0f ? -1e-4f : 1e-4f;
        }
        DrawItem item;
        item.mesh = &shapeMesh(renderer.shape, size);
        item.model = glm::scale(world, size);
        const glm::mat3 linear(item.model);
        item.normalMatrix = glm::transpose(glm::inverse(linear));
        item.mirrored = glm::determinant(linear) < 0.0f;
        const Material* material = renderer.material.get();
        setMaterial(item, material);
        item.castShadows = renderer.castShadows && item.color.a >= 0.99f;
        item.center = Vector3(item.model[3]);
        item.radius = 0.8661f * std::max({glm::length(Vector3(item.model[0])), glm::length(Vector3(item.model[1])),
                                          glm::length(Vector3(item.model[2]))});
        item.detail = detailFor(item.radius);
        item.surface = item.detail > 0.0f ? SurfaceMottled : SurfacePlain;
        const SurfacePattern pattern = material ? material->pattern : SurfacePattern::None;
        if (pattern == SurfacePattern::Facade && renderer.shape == MeshShape::Box) item.surface = SurfaceFacade;
        if (pattern == SurfacePattern::Foam || pattern == SurfacePattern::Shallows) {
            // Both fade out into the sea: blended whatever their colour's alpha says. The foam
            // program breaks the surf into streaks by the detail, and fades the shallows evenly.
            item.surface = SurfaceFoam;
            item.detail = pattern == SurfacePattern::Foam ? 1.0f : 0.0f;
            item.blend = true;
            item.castShadows = false;
        }
        item.blend = item.blend || item.color.a < 0.99f;
        item.water = waterLayer >= 0 && renderer.gameObject().layer() == waterLayer && item.color.a < 0.99f;
        // A level sheet of water takes the sea's own program, which leaves out what its tilt and
        // a metal would need.
        if (item.water && renderer.shape == MeshShape::Plane && pattern == SurfacePattern::None &&
            glm::normalize(item.normalMatrix * math::up).y > 0.999f)
            item.surface = SurfaceSea;
        items.push_back(item);
    }

    void addTerrain(const HeightfieldCollider& field) {
        TerrainMesh* t = terrainMesh(field);
        if (!t) return;
        t->lastUsedFrame = frame;
        const Vector3 origin = field.transform().position();
        DrawItem item;
        item.mesh = &t->mesh;
        item.model = glm::translate(glm::mat4(1.0f), origin);
        item.color = glm::vec4(1.0f);
        item.smoothness = 0.08f;
        item.terrain = true;
        item.surface = SurfaceTerrain;
        const float low = origin.y + t->minHeight, high = origin.y + t->maxHeight;
        // Only real mountains get snow caps; a low island stays green to the top, and so do the
        // rolling hills a few tens of metres high, where snow read as white blotches.
        const float snowLine = high - low > 120.0f ? low + 0.72f * (high - low) : 1e9f;
        item.terrainBands = {0.0f, snowLine, high - low};
        // One item a block: each is culled, sorted and shadow-tested on its own.
        for (size_t b = 0; b < t->blocks.size(); ++b) {
            const MeshBlock& block = t->blocks[b];
            item.block = &block;
            item.level = &t->blockLevels[b];
            // Until the camera has seen it this frame, the level it was last drawn at (the shadow
            // map draws blocks out of view too).
            const MeshRange& range = block.levels[*item.level];
            item.firstIndex = range.firstIndex;
            item.indexCount = range.indexCount;
            item.center = origin + 0.5f * (block.min + block.max);
            item.radius = 0.5f * glm::length(block.max - block.min);
            items.push_back(item);
        }
    }

    // The frame's passes, in the order render() runs them.

    // Every frame starts on the window's framebuffer with all of it writable, whatever the GUI
    // pass of the frame before left set (its scissor, its masks).
    void startFrame(int width, int height) {
        ++frame;
        stats = {};
        items.clear();
        opaque.clear();
        blended.clear();
        water.clear();
        camera = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
    }

    static void clearPicture() {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Cleared to the sky below the horizon, which is what the sea lets through where no ground
    // lies under it: the sky itself is not drawn there.
    static void clearPicture(const Frame& f) {
        const Vector3 below = toDisplay(f.look.horizon * 0.82f);
        glClearColor(below.r, below.g, below.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Where this frame's picture is drawn: the window itself at full size, or a smaller target
    // that present() scales up.
    void choosePictureTarget(Frame& f, int width, int height) {
        f.target = 0;
        f.width = width;
        f.height = height;
        const float scale = QualitySettings::renderScale();
        // Smoothing reads the picture back, so it needs it in a texture even at full size; so
        // does a window with no depth buffer of its own.
        const bool ownTarget = (QualitySettings::postAntiAliasing() && smoothPresent) || !windowHasDepth;
        if ((scale >= 1.0f && !ownTarget) || pictureBroken) return;
        const int w = std::clamp(static_cast<int>(std::lround(static_cast<float>(width) * scale)), 1, width);
        const int h = std::clamp(static_cast<int>(std::lround(static_cast<float>(height) * scale)), 1, height);
        if (w >= width && h >= height && !ownTarget) return;
        if (!ensurePictureTarget(w, h)) return;
        f.target = pictureFbo;
        f.width = w;
        f.height = h;
    }

    // The smaller picture: a colour target with a depth buffer of the same size.
    bool ensurePictureTarget(int width, int height) {
        if (pictureFbo && width == pictureWidth && height == pictureHeight) return true;
        bool complete = ensureColorTarget(pictureFbo, pictureColor, pictureWidth, pictureHeight, width, height);
        if (complete) {
            if (!pictureDepth) glGenRenderbuffers(1, &pictureDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, pictureDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, pictureFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pictureDepth);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        if (!complete) {
            Log::warning("the scaled picture's framebuffer is incomplete: the 3D picture is drawn at full size");
            pictureBroken = true;
            pictureWidth = pictureHeight = 0;
            return false;
        }
        return true;
    }

    void bindPictureTarget(const Frame& f) {
        glBindFramebuffer(GL_FRAMEBUFFER, f.target);
        glViewport(0, 0, f.width, f.height);
    }

    // A texture and framebuffer pair for a picture of that size; false if the driver refuses it.
    static bool ensureColorTarget(GLuint& fbo, GLuint& color, int& haveWidth, int& haveHeight, int width, int height) {
        if (fbo && width == haveWidth && height == haveHeight) return true;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenTextures(1, &color);
        }
        glBindTexture(GL_TEXTURE_2D, color);
        // Unsized, in the window's own byte order (blue first): a software driver then keeps the
        // texture in the layout of its window and scales it up on its fast path; a GPU picks
        // its usual 8-bit RGBA either way.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        haveWidth = complete ? width : 0;
        haveHeight = complete ? height : 0;
        return complete;
    }

    // The picture's edges smoothed at its own size, into `target` (the window when the picture
    // is drawn at full size, else the smoothed texture that is then scaled up).
    void smoothPicture(const Frame& f, GLuint target) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, f.width, f.height);
        glUseProgram(smoothPresent);
        glActiveTexture(GL_TEXTURE0 + kPictureUnit);
        glBindTexture(GL_TEXTURE_2D, pictureColor);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // The smaller picture scaled up over the whole window, filtered, and its edges smoothed
    // first on the presets that ask for it. Nothing is tested or blended: every pixel of the
    // window is written.
    void presentPicture(const Frame& f, int width, int height) {
        if (!f.target) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        GLuint shown = pictureColor;
        if (QualitySettings::postAntiAliasing() && smoothPresent) {
            const bool full = f.width == width && f.height == height;
            if (full) {
                smoothPicture(f, 0);
                shown = 0;
            } else if (ensureColorTarget(smoothFbo, smoothColor, smoothWidth, smoothHeight, f.width, f.height)) {
                smoothPicture(f, smoothFbo);
                shown = smoothColor;
            }
        }
        endPass(RenderPass::Smoothing);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (shown) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glUseProgram(present);
            // Unit 0: the software driver's fast path reads the texture on the unit numbered
            // like the coordinate it is read with.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, shown);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        endPass(RenderPass::ScaleUp);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_CULL_FACE);
    }

    // Without a camera the player sees the default sky from the origin, not a black screen
    // that looks like a crash. The sky and the fog follow the camera's background and far plane.
    Frame setUpCamera(int width, int height) {
        Frame f;
        choosePictureTarget(f, width, height);
        f.eye = {0.0f, 2.0f, 0.0f};
        f.fov = 60.0f;
        f.farClip = 1000.0f;
        float nearClip = 0.3f;
        Color background{0.45f, 0.62f, 0.85f, 1.0f};
        if (camera) {
            stats.cameraFound = true;
            f.eye = camera->transform().position();
            f.rotation = camera->transform().rotation();
            f.fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
            nearClip = std::max(camera->nearClipPlane, 0.01f);
            f.farClip = std::max(camera->farClipPlane * QualitySettings::viewDistanceScale(), nearClip * 2.0f);
            background = camera->backgroundColor;
        }
        f.forward = f.rotation * math::forward;
        f.aspect = static_cast<float>(width) / static_cast<float>(height);
        const glm::mat4 view = glm::lookAt(f.eye, f.eye + f.forward, f.rotation * math::up);
        const glm::mat4 projection = glm::perspective(glm::radians(f.fov), f.aspect, nearClip, f.farClip);
        f.viewProj = projection * view;
        f.focalPixels = 0.5f * static_cast<float>(f.height) * projection[1][1];
        f.skyInverse = glm::inverse(projection * glm::mat4(glm::mat3(view)));
        f.planes = frustumPlanes(f.viewProj);
        RenderView::last() = {camera != nullptr, f.viewProj, projection[1][1], f.eye};

        const RenderSettings& settings = RenderSettings::current();
        f.look = skyLook(Light::main(), settings, background);
        const float fogDistance = std::min(f.farClip, std::max(settings.fogDistance, 1.0f));
        // At the fog distance the fog has all but closed (98 %).
        f.fogDensity = 1.975f / fogDistance;
        // exp(-x^2) < 0.5 / 255 from x = 2.5 on.
        f.fogEnd = 2.6f / f.fogDensity;
        // The lights belong to the game's own sky: a scene that leaves the look to its camera has none.
        f.nightLights = settings.followCamera ? 0.0f : std::clamp(settings.nightLights, 0.0f, 1.0f);
        f.focalY = projection[1][1];
        f.lighting = QualitySettings::pixelLighting() ? 0 : 1;
        return f;
    }

    // Shadows from the sun over the near part of the view: a sphere holding the first
    // kShadowDistance metres of the frustum, seen along the sun.
    ShadowFit fitShadows(const Frame& f) {
        ShadowFit fit;
        if (f.look.shadows == ShadowQuality::Disable || !camera) return fit;
        fit.mode = f.look.shadows == ShadowQuality::HardOnly ? 1u : 2u;
        const int size = shadowMapSize(QualitySettings::shadowResolution());
        ensureShadowMap(size);
        stats.shadowMapSize = size;
        const float distance = std::min(kShadowDistance, f.farClip);
        const float tanY = std::tan(glm::radians(f.fov) * 0.5f), tanX = tanY * f.aspect;
        fit.center = f.eye + f.forward * (0.5f * distance);
        fit.radius = glm::length(Vector3{tanX * distance, tanY * distance, 0.5f * distance});
        const Vector3& toSun = f.look.toSun;
        const Vector3 lightUp = std::abs(toSun.y) > 0.99f ? math::forward : math::up;
        const glm::mat4 lightView = glm::lookAt(Vector3{0.0f}, -toSun, lightUp);
        Vector3 c = Vector3(lightView * glm::vec4(fit.center, 1.0f));
        // Whole texels only, so the shadows' edges hold still as the camera moves.
        fit.texelWorld = 2.0f * fit.radius / static_cast<float>(size);
        c.x = std::floor(c.x / fit.texelWorld) * fit.texelWorld;
        c.y = std::floor(c.y / fit.texelWorld) * fit.texelWorld;
        const float nearZ = c.z - fit.radius - kShadowCasterReach, farZ = c.z + fit.radius;
        fit.depthRange = farZ - nearZ;
        fit.lightViewProj =
            glm::ortho(c.x - fit.radius, c.x + fit.radius, c.y - fit.radius, c.y + fit.radius, nearZ, farZ) * lightView;
        return fit;
    }

    // Sort into what is seen, opaque and blended.
    void sortVisible(const Frame& f) {
        // Room for every item in each list: a view that turns onto more of them than ever before
        // would otherwise grow a list in the middle of a steady flight. They grow only when the
        // scene does, and `items` grows then too.
        for (auto* list : {&opaque, &blended, &water}) list->reserve(items.size());
        for (DrawItem& item : items) {
            if (!sphereVisible(f.planes, item.center, item.radius) || tooFarOrSmall(f, item)) {
                ++stats.culled;
                continue;
            }
            if (item.merged && !chooseMergedLevel(f, item)) {
                ++stats.culled;
                continue;
            }
            // Rings lying on the sea round one island (the shallows, the surf) sort as one, from
            // the sea's level, and keep the order they were placed in: the surf over the shallows.
            const Vector3 from = item.surface == SurfaceFoam ? Vector3{item.center.x, 0.0f, item.center.z} : item.center;
            item.viewDepth = glm::dot(from - f.eye, f.forward);
            if (item.block) chooseTerrainLevel(f, item);
            (item.blend ? (item.water ? water : blended) : opaque).push_back(&item);
        }
        const auto farToNear = [](const DrawItem* a, const DrawItem* b) {
            return a->viewDepth != b->viewDepth ? a->viewDepth > b->viewDepth : a < b;
        };
        std::sort(blended.begin(), blended.end(), farToNear);
        std::sort(water.begin(), water.end(), farToNear);
        // Near to far, so that hidden pixels fail the depth test before they are shaded, and the
        // ground after everything standing on it: a block's near edge is nearer than the houses
        // on it, and drawn first it would be shaded under every one of them.
        std::sort(opaque.begin(), opaque.end(), [](const DrawItem* a, const DrawItem* b) {
            if (a->terrain != b->terrain) return b->terrain;
            return a->viewDepth - a->radius < b->viewDepth - b->radius;
        });
    }

    // What the picture would not show: a surface wholly inside the closed fog, or a part smaller
    // than a pixel across (a bollard a kilometre off), which would only sparkle as it flickers in
    // and out of the pixels' centres.
    static bool tooFarOrSmall(const Frame& f, const DrawItem& item) {
        const float distance = glm::length(item.center - f.eye) - item.radius;
        if (distance > f.fogEnd) return true;
        const float across = 2.0f * (item.partRadius > 0.0f ? item.partRadius : item.radius);
        return distance > 0.0f && across * f.focalPixels < kSmallestPixels * distance;
    }

    // A merged mesh near or far, or not at all past its draw distance; each switch waits until
    // the camera is a little past the boundary, so a batch there does not flip frame by frame.
    static bool chooseMergedLevel(const Frame& f, DrawItem& item) {
        const MergedMesh& batch = *item.merged;
        MergedGpu& gpu = *item.mergedGpu;
        const float distance = std::max(glm::length(item.center - f.eye) - item.radius, 0.0f);
        if (batch.drawDistance > 0.0f) {
            gpu.shown = distance < batch.drawDistance * (gpu.shown ? 1.0f : 0.92f);
            if (!gpu.shown) return false;
        }
        const auto total = static_cast<uint32_t>(batch.indices.size());
        const uint32_t nearCount = std::min(batch.nearIndexCount ? batch.nearIndexCount : total, total);
        if (nearCount >= total || batch.farDistance <= 0.0f) return true;
        gpu.far = distance > batch.farDistance * (gpu.far ? 0.92f : 1.0f);
        item.firstIndex = gpu.far ? nearCount : 0;
        item.indexCount = gpu.far ? total - nearCount : nearCount;
        return true;
    }

    // A terrain block as fine as its nearest point needs: a far block's triangles are smaller than
    // the pixels they cover, and a software rasteriser pays for each of them.
    static void chooseTerrainLevel(const Frame& f, DrawItem& item) {
        const Vector3 origin(item.model[3]);
        const Vector3 nearest = glm::clamp(f.eye, origin + item.block->min, origin + item.block->max);
        const float distance = std::max(glm::length(nearest - f.eye), 1.0f);
        const int level = terrainLevelFor(*item.block, f.focalPixels / distance, *item.level);
        *item.level = static_cast<uint8_t>(level);
        const MeshRange& range = item.block->levels[static_cast<size_t>(level)];
        item.firstIndex = range.firstIndex;
        item.indexCount = range.indexCount;
    }

    // The casters of the whole scene near the covered sphere, seen or not: a building behind the
    // camera still shadows the street in front of it.
    void drawShadows(const Frame& f) {
        // Every pass from here on starts with back faces culled and nothing blended.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        if (!f.shadow.mode) return;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, shadowSize, shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Casters nearer the sun than the map's near plane still land on it.
        glEnable(GL_DEPTH_CLAMP);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        // Both faces cast: thin plates (rotor blades) have little to cull anyway.
        glDisable(GL_CULL_FACE);
        glUseProgram(depth);
        glUniformMatrix4fv(depthViewProj, 1, GL_FALSE, glm::value_ptr(f.shadow.lightViewProj));
        const float reach = f.shadow.radius + kShadowCasterReach;
        // Hard shadows leave the ground out of the map: its hills shadowing its valleys is a
        // soft look, and the ground would fill the whole map, the dearest part of the pass.
        const bool groundCasts = f.shadow.mode > 1;
        for (const DrawItem& item : items) {
            if (!item.castShadows || (item.terrain && !groundCasts)) continue;
            if (glm::length(item.center - f.shadow.center) > reach + item.radius) continue;
            glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(item.model));
            item.draw();
            ++stats.shadowDrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_DEPTH_CLAMP);
        glEnable(GL_CULL_FACE);
    }

    // What the lit programs share over a frame, set once in each: the opaque and the
    // transparent passes then only set what a surface is made of.
    void setLitFrameUniforms(const Frame& f) {
        const SkyLook& look = f.look;
        const ShadowFit& shadow = f.shadow;
        for (auto& surface : lit[f.lighting]) {
            const LitProgram& p = surface[shadow.mode];
            const LitUniforms& u = p.u;
            glUseProgram(p.program);
            glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
            glUniform3fv(u.cameraPos, 1, glm::value_ptr(f.eye));
            glUniform3fv(u.ambient, 1, glm::value_ptr(look.ambient));
            glUniform1f(u.fogDensity, f.fogDensity);
            glUniform3fv(u.fogColor, 1, glm::value_ptr(look.fogColor));
            glUniform3fv(u.horizon, 1, glm::value_ptr(look.horizon));
            glUniform3fv(u.zenith, 1, glm::value_ptr(look.zenith));
            glUniform3fv(u.sunDir, 1, glm::value_ptr(look.toSun));
            glUniform3fv(u.sunColor, 1, glm::value_ptr(look.sunColor));
            glUniform1i(u.shadowMap, 0);
            glUniform1i(u.noise, kNoiseUnit);
            glUniform1f(u.nightLights, f.nightLights);
            if (shadow.mode) {
                glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(shadow.lightViewProj));
                glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(shadowSize));
                glUniform1f(u.shadowNormalBias, 1.5f * shadow.texelWorld);
                glUniform1f(u.shadowDepthBias, 0.04f / shadow.depthRange);
                glUniform4f(u.shadowSphere, shadow.center.x, shadow.center.y, shadow.center.z, shadow.radius);
            }
        }
    }

    // The lit variants of one shadow mode and lighting, one per surface. A preset draws with one
    // of each, and on a software driver every linked variant holds about 2 MB, so a set is built
    // when first needed and kept for a later switch back.
    bool buildLit(size_t mode, size_t lighting, std::string& error) {
        LitSet& set = lit[lighting];
        if (set[0][mode].program) return true;
        if (litFailed[lighting][mode]) return false;
        for (int surface = 0; surface < SurfaceCount; ++surface) {
            const size_t litAt = surface == SurfaceSea ? 0 : lighting;
            // The corner-lit set belongs to the low presets, which also take the surfaces' noise
            // in fewer lookups, the sea's among them.
            const std::string defines = "#define SURFACE " + std::to_string(surface) + "\n#define SHADOW_TAPS " +
                                        std::to_string(kShadowTaps[mode]) + "\n#define LIGHTING " +
                                        std::to_string(litAt) + "\n#define LOW_DETAIL " +
                                        std::to_string(lighting) + "\n";
            LitProgram& p = set[static_cast<size_t>(surface)][mode];
            p.program = shaders::build(shaders::kLitVertex, shaders::kLitFragment, error, defines);
            if (!p.program) {
                for (auto& other : set) {
                    if (other[mode].program) glDeleteProgram(other[mode].program);
                    other[mode] = {};
                }
                litFailed[lighting][mode] = true;
                return false;
            }
            auto at = [&p](const char* name) { return glGetUniformLocation(p.program, name); };
            p.u = {at("uModel"), at("uNormalMatrix"), at("uViewProj"), at("uColor"), at("uEmission"),
                   at("uSmoothness"), at("uMetallic"), at("uCameraPos"), at("uAmbient"), at("uFogDensity"), at("uFogColor"),
                   at("uTerrainBands"), at("uDetail"), at("uHorizon"), at("uZenith"), at("uSunDir"), at("uSunColor"),
                   at("uShadowMap"), at("uLightViewProj"), at("uShadowTexel"), at("uShadowNormalBias"),
                   at("uShadowDepthBias"), at("uShadowSphere"), at("uNoise"), at("uNightLights"),
                   at("uBoxesPerVertex")};
        }
        return true;
    }

    bool ensureLit(size_t mode, size_t lighting) {
        if (lit[lighting][0][mode].program) return true;
        if (litFailed[lighting][mode]) return false;
        std::string error;
        if (buildLit(mode, lighting, error)) return true;
        Log::error("the renderer's shaders for shadow mode " + std::to_string(mode) + " and lighting " +
                   std::to_string(lighting) + " did not build, lit surfaces are not drawn: " + error);
        return false;
    }

    // Draws lit surfaces in the list's order, switching programs only where the surface does.
    void drawLit(const std::vector<const DrawItem*>& list, const Frame& f) {
        const LitProgram* current = nullptr;
        for (const DrawItem* item : list) {
            const LitProgram& p = lit[f.lighting][item->surface][f.shadow.mode];
            if (&p != current) {
                glUseProgram(p.program);
                current = &p;
            }
            const LitUniforms& u = p.u;
            glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(item->model));
            glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(item->normalMatrix));
            glUniform4fv(u.color, 1, glm::value_ptr(item->color));
            glUniform3fv(u.emission, 1, glm::value_ptr(item->emission));
            glUniform1f(u.smoothness, item->smoothness);
            glUniform1f(u.metallic, item->metallic);
            glUniform1f(u.detail, item->detail);
            if (item->terrain) glUniform3fv(u.terrainBands, 1, glm::value_ptr(item->terrainBands));
            if (item->surface == SurfaceFacade) glUniform1i(u.boxesPerVertex, item->boxesPerVertex ? 1 : 0);
            // Triangles run clockwise from outside; a mirroring matrix turns them the other way.
            glFrontFace(item->mirrored ? GL_CCW : GL_CW);
            item->draw();
            ++stats.drawCalls;
            stats.triangles += static_cast<int>((item->indexCount ? item->indexCount : static_cast<uint32_t>(item->mesh->indexCount)) / 3);
        }
    }

    void drawOpaque(const Frame& f) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        setLitFrameUniforms(f);
        glActiveTexture(GL_TEXTURE0 + kNoiseUnit);
        glBindTexture(GL_TEXTURE_2D, noiseTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, f.shadow.mode ? shadowTexture : 0);
        drawLit(opaque, f);
    }

    // The sea over what lies under it, before the sky: it writes depth, so the sky's pixels are
    // only those above the horizon and the land.
    void drawWater(const Frame& f) {
        if (water.empty()) return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawLit(water, f);
        glDisable(GL_BLEND);
    }

    // The sky after the opaque surfaces, at the far plane: only the pixels nothing covers pay
    // for its clouds.
    void drawSky(const Frame& f) {
        const SkyLook& look = f.look;
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // The night's stars and moon cost every sky pixel: the day's program leaves them out.
        const size_t night = look.stars > 0.0f || look.moon > 0.0f ? 1 : 0;
        const SkyUniforms& skyU = this->skyU[night];
        glUseProgram(sky[night]);
        glUniformMatrix4fv(skyU.inverseViewProj, 1, GL_FALSE, glm::value_ptr(f.skyInverse));
        glUniform1i(skyU.clouds, kCloudUnit);
        glUniform1f(skyU.cloudReach, kCloudReach);
        glActiveTexture(GL_TEXTURE0 + kCloudUnit);
        glBindTexture(GL_TEXTURE_2D, cloudTexture);
        glActiveTexture(GL_TEXTURE0);
        glUniform3fv(skyU.horizon, 1, glm::value_ptr(look.horizon));
        glUniform3fv(skyU.zenith, 1, glm::value_ptr(look.zenith));
        glUniform3fv(skyU.sunDir, 1, glm::value_ptr(look.toSun));
        glUniform3fv(skyU.sunColor, 1, glm::value_ptr(look.sunColor));
        glUniform1f(skyU.stars, look.stars);
        glUniform1f(skyU.moon, look.moon);
        glUniform4fv(skyU.flare, 1, glm::value_ptr(look.flare));
        glBindVertexArray(emptyVao);
        glDisable(GL_CULL_FACE);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
    }

    // Blended surfaces far to near over the sky, tested against the depth but not writing it.
    void drawTransparent(const Frame& f) {
        if (!blended.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            drawLit(blended, f);
            glDepthMask(GL_TRUE);
            glDisable(GL_BLEND);
        }
        // The lit surfaces leave the winding of the last one drawn; GL's own is put back.
        glFrontFace(GL_CCW);
    }

    // The night's lamps as glowing points added over the picture, tested against the depth but
    // not writing it; by day the pass costs nothing. Their world positions are refilled every
    // night frame into one buffer that only grows, so the points follow whatever moves them.
    void drawNightLights(const Frame& f) {
        if (f.nightLights <= 0.0f || lamps.empty() || !dots) return;
        dotScratch.clear();
        for (const NightLights* lamp : lamps) {
            const glm::mat4 world = lamp->transform().localToWorldMatrix();
            const Color& c = lamp->color;
            for (const Vector3& p : lamp->points) {
                const Vector3 at = Vector3(world * glm::vec4(p, 1.0f));
                dotScratch.insert(dotScratch.end(), {at.x, at.y, at.z, c.r, c.g, c.b, std::max(lamp->size, 0.0f)});
            }
        }
        const size_t count = dotScratch.size() / 7;
        if (!count) return;
        if (!dotVao) {
            glGenVertexArrays(1, &dotVao);
            glGenBuffers(1, &dotVbo);
            glBindVertexArray(dotVao);
            glBindBuffer(GL_ARRAY_BUFFER, dotVbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        }
        glBindVertexArray(dotVao);
        glBindBuffer(GL_ARRAY_BUFFER, dotVbo);
        const auto bytes = static_cast<GLsizeiptr>(dotScratch.size() * sizeof(float));
        if (dotScratch.size() > dotCapacity) {
            glBufferData(GL_ARRAY_BUFFER, bytes, dotScratch.data(), GL_DYNAMIC_DRAW);
            dotCapacity = dotScratch.size();
        } else {
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, dotScratch.data());
        }
        glUseProgram(dots);
        glUniformMatrix4fv(dotsU.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
        glUniform1f(dotsU.pixelsPerMetre, f.focalY * 0.5f * static_cast<float>(f.height));
        glUniform3fv(dotsU.cameraPos, 1, glm::value_ptr(f.eye));
        glUniform1f(dotsU.fogDensity, f.fogDensity);
        glUniform1f(dotsU.amount, f.nightLights);
        glEnable(GL_PROGRAM_POINT_SIZE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glDepthMask(GL_FALSE);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_PROGRAM_POINT_SIZE);
    }

    // Smoke and fire after everything else, far to near, tested against the depth but not
    // writing it, so that puffs overlap softly.
    void drawPuffs(const Frame& f) {
        puffs.clear();
        for (const PuffEmitter* emitter : emitters) {
            for (const PuffEmitter::Puff& p : emitter->puffs()) {
                PuffDraw draw = puffDraw(*emitter, p);
                draw.depth = glm::dot(p.position - f.eye, f.forward);
                if (draw.depth > -draw.centreAndSize.w) puffs.push_back(draw);
            }
        }
        if (puffs.empty()) return;
        std::sort(puffs.begin(), puffs.end(), [](const PuffDraw& a, const PuffDraw& b) { return a.depth > b.depth; });
        const PuffUniforms& u = puffU;
        const SkyLook& look = f.look;
        glUseProgram(puff);
        const Vector3 right = f.rotation * math::right, up = f.rotation * math::up;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
        glUniform3fv(u.right, 1, glm::value_ptr(right));
        glUniform3fv(u.up, 1, glm::value_ptr(up));
        glUniform3fv(u.ambient, 1, glm::value_ptr(look.ambient));
        glUniform3fv(u.cameraPos, 1, glm::value_ptr(f.eye));
        glUniform1f(u.fogDensity, f.fogDensity);
        glUniform3fv(u.fogColor, 1, glm::value_ptr(look.fogColor));
        glUniform3fv(u.sunDir, 1, glm::value_ptr(look.toSun));
        glUniform3fv(u.sunColor, 1, glm::value_ptr(look.sunColor));
        glUniform3fv(u.horizon, 1, glm::value_ptr(look.horizon));
        glUniform3fv(u.zenith, 1, glm::value_ptr(look.zenith));
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(emptyVao);
        for (const PuffDraw& draw : puffs) {
            glUniform4fv(u.puff, 1, glm::value_ptr(draw.centreAndSize));
            glUniform4fv(u.color, 1, glm::value_ptr(draw.color));
            glUniform1f(u.spin, draw.spin);
            glUniform1f(u.glow, draw.glow);
            glUniform1f(u.seed, draw.spin * 7.0f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            ++stats.drawCalls;
        }
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Nothing of the renderer's stays bound for the GUI pass that follows; terrains go only once
    // no list of this frame points at them.
    void endFrame() {
        glBindVertexArray(0);
        glUseProgram(0);
        glActiveTexture(GL_TEXTURE0 + kNoiseUnit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        dropStaleTerrains();
        std::erase_if(mergedMeshes, [this](const std::unique_ptr<MergedGpu>& m) {
            if (frame - m->lastUsedFrame <= 120) return false;
            m->mesh.release();
            return true;
        });
    }

    void makeNoiseTexture() {
        std::vector<uint8_t> texels(static_cast<size_t>(kNoiseSize) * kNoiseSize);
        for (int y = 0; y < kNoiseSize; ++y) {
            for (int x = 0; x < kNoiseSize; ++x) {
                const float h = latticeHash(static_cast<float>(x), static_cast<float>(y));
                texels[static_cast<size_t>(y) * kNoiseSize + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(std::lround(h * 255.0f));
            }
        }
        glGenTextures(1, &noiseTexture);
        glBindTexture(GL_TEXTURE_2D, noiseTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoiseSize, kNoiseSize, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // The clouds do not move: their density is drawn once, with mipmaps so that the layer far
    // off towards the horizon does not shimmer.
    void bakeClouds(GLuint program) {
        glGenTextures(1, &cloudTexture);
        glBindTexture(GL_TEXTURE_2D, cloudTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudBakeSize, kCloudBakeSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cloudTexture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            glViewport(0, 0, kCloudBakeSize, kCloudBakeSize);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);
            glUseProgram(program);
            glUniform1f(glGetUniformLocation(program, "uCloudReach"), kCloudReach);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            glUseProgram(0);
            glGenerateMipmap(GL_TEXTURE_2D);
        } else {
            Log::warning("the clouds' framebuffer is incomplete: the sky shows none");
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // Terrains not drawn for a while belong to unloaded scenes. Runs after the frame's drawing.
    void dropStaleTerrains() {
        std::erase_if(terrains, [this](const std::unique_ptr<TerrainMesh>& t) {
            if (frame - t->lastUsedFrame <= 120) return false;
            t->mesh.release();
            return true;
        });
    }

    void ensureShadowMap(int size) {
        if (size == shadowSize) return;
        if (!shadowTexture) {
            glGenTextures(1, &shadowTexture);
            glGenFramebuffers(1, &shadowFbo);
        }
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::warning("the shadow map's framebuffer is incomplete: shadows will look wrong");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
    }
};

Renderer::Renderer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    std::string error;
    // The window's own framebuffer, which is current while the renderer is made.
    {
        GLint previous = 0, type = GL_NONE;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        GLint bits = 0;
        if (type != GL_NONE)
            glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
        s.windowHasDepth = type != GL_NONE && bits > 0;
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    // The lit variants are linked when a frame first draws with them: the automatic quality
    // usually changes the shadow mode before the first frame, and a set linked here for the
    // preset would then hold its megabytes unused for the whole run.
    bool built = true;
    for (size_t night = 0; night < s.sky.size() && built; ++night) {
        s.sky[night] = shaders::build(shaders::kSkyVertex, shaders::kSkyFragment, error,
                                      "#define NIGHT " + std::to_string(night) + "\n");
        built = s.sky[night] != 0;
    }
    GLuint cloudBake = 0;
    if (built) cloudBake = shaders::build(shaders::kScreenVertex, shaders::kCloudBakeFragment, error);
    if (cloudBake) s.present = shaders::build(shaders::kRectVertex, shaders::kPresentFragment, error);
    if (s.present) s.puff = shaders::build(shaders::kPuffVertex, shaders::kPuffFragment, error);
    if (s.puff) s.depth = shaders::build(shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!s.depth) {
        if (cloudBake) glDeleteProgram(cloudBake);
        Log::error("the renderer's shaders did not build, nothing will be drawn: " + error);
        return;
    }
    for (size_t night = 0; night < s.sky.size(); ++night) {
        auto sky = [&](const char* name) { return glGetUniformLocation(s.sky[night], name); };
        s.skyU[night] = {sky("uInverseViewProj"), sky("uHorizon"), sky("uZenith"), sky("uSunDir"), sky("uSunColor"),
                         sky("uStars"), sky("uMoon"), sky("uFlare"), sky("uClouds"), sky("uCloudReach")};
    }
    s.presentPictureUniform = glGetUniformLocation(s.present, "uPicture");
    glUseProgram(s.present);
    glUniform1i(s.presentPictureUniform, 0);
    glUseProgram(0);
    auto puff = [&](const char* name) { return glGetUniformLocation(s.puff, name); };
    s.puffU = {puff("uViewProj"), puff("uRight"), puff("uUp"), puff("uPuff"), puff("uSpin"), puff("uColor"),
               puff("uGlow"), puff("uSeed"), puff("uAmbient"), puff("uCameraPos"), puff("uFogDensity"),
               puff("uFogColor"), puff("uSunDir"), puff("uSunColor"), puff("uHorizon"), puff("uZenith")};
    // Without these the picture is only less finished: its edges unsmoothed, its lamps unlit.
    s.smoothPresent = shaders::build(shaders::kScreenVertex, shaders::kSmoothPresentFragment, error);
    if (s.smoothPresent) {
        glUseProgram(s.smoothPresent);
        glUniform1i(glGetUniformLocation(s.smoothPresent, "uPicture"), kPictureUnit);
        glUseProgram(0);
    } else {
        Log::warning("the edge smoothing's shader did not build, edges are left as drawn: " + error);
    }
    s.dots = shaders::build(shaders::kDotVertex, shaders::kDotFragment, error);
    if (s.dots) {
        auto dot = [&](const char* name) { return glGetUniformLocation(s.dots, name); };
        s.dotsU = {dot("uViewProj"), dot("uPixelsPerMetre"), dot("uCameraPos"), dot("uFogDensity"), dot("uAmount")};
    } else {
        Log::warning("the night lights' shader did not build, none are drawn: " + error);
    }
    s.depthModel = glGetUniformLocation(s.depth, "uModel");
    s.depthViewProj = glGetUniformLocation(s.depth, "uViewProj");
    glGenVertexArrays(1, &s.emptyVao);
    s.makeNoiseTexture();
    s.bakeClouds(cloudBake);
    glDeleteProgram(cloudBake);
}

Renderer::~Renderer() {
    State& s = *state_;
    for (GpuMesh& m : s.shapes) m.release();
    for (auto& c : s.capsules) c->mesh.release();
    for (auto& t : s.terrains) t->mesh.release();
    for (auto& m : s.mergedMeshes) m->mesh.release();
    if (s.shadowTexture) glDeleteTextures(1, &s.shadowTexture);
    if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
    if (s.emptyVao) glDeleteVertexArrays(1, &s.emptyVao);
    if (s.dotVao) glDeleteVertexArrays(1, &s.dotVao);
    if (s.dotVbo) glDeleteBuffers(1, &s.dotVbo);
    if (s.smoothFbo) glDeleteFramebuffers(1, &s.smoothFbo);
    for (GLuint texture : {s.noiseTexture, s.cloudTexture, s.pictureColor, s.smoothColor}) {
        if (texture) glDeleteTextures(1, &texture);
    }
    if (s.pictureDepth) glDeleteRenderbuffers(1, &s.pictureDepth);
    if (s.pictureFbo) glDeleteFramebuffers(1, &s.pictureFbo);
    for (auto& set : s.lit) {
        for (auto& surface : set) {
            for (LitProgram& p : surface) {
                if (p.program) glDeleteProgram(p.program);
            }
        }
    }
    for (GLuint program : {s.sky[0], s.sky[1], s.puff, s.depth, s.present, s.smoothPresent, s.dots}) {
        if (program) glDeleteProgram(program);
    }
}

bool Renderer::ready() const { return state_->depth != 0; }
const RenderStats& Renderer::stats() const { return state_->stats; }
void Renderer::finish() { glFinish(); }
void Renderer::setPassTiming(bool on) { state_->passTiming = on; }

void Renderer::render(World& world, int width, int height) {
    State& s = *state_;
    s.startFrame(width, height);
    if (!ready() || width <= 0 || height <= 0) {
        State::clearPicture();
        return;
    }
    s.gather(world);
    s.collect();
    Frame frame = s.setUpCamera(width, height);
    frame.shadow = s.fitShadows(frame);
    if (!s.ensureLit(frame.shadow.mode, frame.lighting)) {
        State::clearPicture();
        s.endFrame();
        return;
    }
    s.sortVisible(frame);
    if (s.passTiming) {
        glFinish();
        s.passStart = std::chrono::steady_clock::now();
    }
    s.drawShadows(frame);
    s.endPass(RenderPass::Shadows);
    s.bindPictureTarget(frame);
    State::clearPicture(frame);
    s.endPass(RenderPass::Clear);
    s.drawOpaque(frame);
    s.endPass(RenderPass::Opaque);
    s.drawWater(frame);
    s.endPass(RenderPass::Water);
    s.drawSky(frame);
    s.endPass(RenderPass::Sky);
    s.drawTransparent(frame);
    s.endPass(RenderPass::Blended);
    s.drawNightLights(frame);
    s.drawPuffs(frame);
    s.endPass(RenderPass::Lights);
    s.presentPicture(frame, width, height);
    s.endFrame();
}

}  // namespace platform
