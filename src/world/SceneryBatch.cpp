#include "world/SceneryBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "platform/render/RendererMeshes.h"

using namespace platform;

namespace {

// What may sit on an object for it to count as plain scenery.
bool plainScenery(const GameObject& object) {
    for (const auto& component : object.components()) {
        const Component* c = component.get();
        if (dynamic_cast<const MeshRenderer*>(c) || dynamic_cast<const NightLights*>(c)) continue;
        const auto* collider = dynamic_cast<const Collider*>(c);
        if (collider && !collider->isTrigger && !dynamic_cast<const HeightfieldCollider*>(c) &&
            (dynamic_cast<const BoxCollider*>(c) || dynamic_cast<const SphereCollider*>(c) ||
             dynamic_cast<const CapsuleCollider*>(c)))
            continue;
        return false;
    }
    return true;
}

bool mergeable(const MeshRenderer& renderer, int waterLayer) {
    if (!renderer.enabled()) return false;
    if (waterLayer >= 0 && renderer.gameObject().layer() == waterLayer) return false;
    const Material* material = renderer.material.get();
    if (!material) return true;
    // A facade keeps its windows merged, each vertex carrying its box; only boxes take them.
    const bool pattern = material->pattern == SurfacePattern::None ||
                         (material->pattern == SurfacePattern::Facade && renderer.shape == MeshShape::Box);
    return pattern && material->color.a >= 0.99f;
}

}  // namespace

struct SceneryBatch::Part {
    Ref<MeshRenderer> renderer;  // it may be gone by the frame its group is built
    MeshShape shape;
    Vector3 size;
    glm::mat4 toBatch;  // the unit shape into the batch's frame
    float radius;
    Vector3 worldSize;  // what the shape spans in world metres, for a facade's windows
};

struct SceneryBatch::Key {
    const Material* material;
    bool castShadows;
    int detail;  // quarters of mottling
    int sizeClass;
    int cellX, cellZ;
    auto tie() const { return std::tie(material, castShadows, detail, sizeClass, cellX, cellZ); }
    bool operator<(const Key& o) const { return tie() < o.tie(); }
};

namespace {

bool roundShape(MeshShape shape) {
    return shape == MeshShape::Cylinder || shape == MeshShape::Sphere || shape == MeshShape::Capsule ||
           shape == MeshShape::Cone || shape == MeshShape::Torus;
}

}  // namespace

// Unit shapes built once, by shape, capsule form and sides.
class SceneryBatch::ShapeCache {
public:
    const MeshData& get(MeshShape shape, const Vector3& size, int segments) {
        const CapsuleForm form = shape == MeshShape::Capsule ? capsuleForm(size) : CapsuleForm{};
        for (const Entry& e : entries_) {
            if (e.shape == shape && e.form == form && e.segments == segments) return e.mesh;
        }
        entries_.push_back({shape, form, segments, buildShape(shape, form, segments)});
        return entries_.back().mesh;
    }

private:
    struct Entry {
        MeshShape shape;
        CapsuleForm form;
        int segments;
        MeshData mesh;
    };
    std::vector<Entry> entries_;
};

namespace {

// A facade's box on each of its vertices: where on the unit box, the mottling the box gets on
// its own, its size in world metres and its centre in the batch's frame (MergedMesh::boxes).
void appendBoxes(MergedMesh& batch, const MeshData& shape, const Vector3& worldSize, const glm::mat4& toBatch) {
    const float detail = surfaceDetailFor(0.8661f * std::max({worldSize.x, worldSize.y, worldSize.z}));
    const Vector3 centre(toBatch[3]);
    for (size_t v = 0; v + 5 < shape.vertices.size(); v += 6) {
        batch.boxes.insert(batch.boxes.end(), {shape.vertices[v], shape.vertices[v + 1], shape.vertices[v + 2], detail,
                                               worldSize.x, worldSize.y, worldSize.z, centre.x, centre.z});
    }
}

void appendPart(MergedMesh& batch, const MeshData& shape, const glm::mat4& toBatch) {
    const glm::mat3 linear(toBatch);
    const glm::mat3 normals = glm::transpose(glm::inverse(linear));
    // A mirroring part turns its triangles the other way round.
    const bool mirrored = glm::determinant(linear) < 0.0f;
    const auto first = static_cast<uint32_t>(batch.vertices.size() / 6);
    for (size_t v = 0; v + 5 < shape.vertices.size(); v += 6) {
        const Vector3 p = Vector3(toBatch * glm::vec4(shape.vertices[v], shape.vertices[v + 1], shape.vertices[v + 2], 1.0f));
        Vector3 n = normals * Vector3(shape.vertices[v + 3], shape.vertices[v + 4], shape.vertices[v + 5]);
        const float length = glm::length(n);
        n = length > 1e-8f ? n / length : Vector3{0.0f, 1.0f, 0.0f};
        batch.vertices.insert(batch.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        batch.boundsMin = glm::min(batch.boundsMin, p);
        batch.boundsMax = glm::max(batch.boundsMax, p);
    }
    for (size_t i = 0; i + 2 < shape.indices.size(); i += 3) {
        const uint32_t a = first + shape.indices[i], b = first + shape.indices[i + 1], c = first + shape.indices[i + 2];
        if (mirrored) {
            batch.indices.insert(batch.indices.end(), {a, c, b});
        } else {
            batch.indices.insert(batch.indices.end(), {a, b, c});
        }
    }
}

}  // namespace

struct SceneryBatch::Groups {
    std::map<Key, std::vector<Part>> byKey;
};

SceneryBatch::SceneryBatch() : shapes_(std::make_unique<ShapeCache>()) {}
SceneryBatch::~SceneryBatch() = default;

void SceneryBatch::reflect(ClassBuilder<SceneryBatch>& b) { b.field("cellSize", &SceneryBatch::cellSize); }

// A few groups a frame, so that an island streaming in never stalls one frame with all of its
// scenery: until its group is built, a part draws on its own as before.
void SceneryBatch::start() { startRoutine(mergeStepwise()); }

Routine SceneryBatch::mergeStepwise() {
    Groups groups = collect();
    size_t built = 0;
    for (const auto& [key, parts] : groups.byKey) {
        built += build(key, parts);
        if (built >= kIndicesPerFrame) {
            built = 0;
            co_await nextFrame();
        }
    }
}

int SceneryBatch::merge() {
    const Groups groups = collect();
    int made = 0;
    for (const auto& [key, parts] : groups.byKey) made += build(key, parts) > 0 ? 1 : 0;
    return made;
}

SceneryBatch::Groups SceneryBatch::collect() {
    const int waterLayer = Layers::nameToLayer("Water");
    const glm::mat4 toLocal = glm::inverse(transform().localToWorldMatrix());
    const float cell = std::max(cellSize, 1.0f);
    Groups groups;
    // Depth first; below anything that is not plain scenery nothing is taken.
    auto visit = [&](auto&& self, Transform& t) -> void {
        GameObject& object = t.gameObject();
        if (!object.activeSelf() || object.isDestroyPending() || !plainScenery(object)) return;
        for (const auto& component : object.components()) {
            auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
            if (!renderer || !mergeable(*renderer, waterLayer) || claimed_.contains(renderer)) continue;
            Vector3 size = renderer->size;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(size[i]) < 1e-4f) size[i] = size[i] < 0.0f ? -1e-4f : 1e-4f;
            }
            const glm::mat4 toWorld = glm::scale(t.localToWorldMatrix(), size);
            const glm::mat4 toBatch = toLocal * toWorld;
            const Vector3 worldSize{glm::length(Vector3(toWorld[0])), glm::length(Vector3(toWorld[1])),
                                    glm::length(Vector3(toWorld[2]))};
            const float radius = 0.8661f * std::max({glm::length(Vector3(toBatch[0])), glm::length(Vector3(toBatch[1])),
                                                     glm::length(Vector3(toBatch[2]))});
            // To the millimetre: a part on a cell's edge must not fall either side of it by the
            // rounding of the island's own turn.
            const Vector3 centre = glm::round(Vector3(toBatch[3]) * 1000.0f) / 1000.0f;
            const int sizeClass = radius < kPropRadius ? 0 : (radius < kDetailRadius ? 1 : 2);
            // A facade carries its own mottling on its vertices, so buildings of every size share a batch.
            const bool facade = renderer->material && renderer->material->pattern == SurfacePattern::Facade;
            const Key key{renderer->material.get(), renderer->castShadows,
                          facade ? 0 : static_cast<int>(std::lround(4.0f * surfaceDetailFor(radius))), sizeClass,
                          static_cast<int>(std::floor(centre.x / cell)), static_cast<int>(std::floor(centre.z / cell))};
            groups.byKey[key].push_back({renderer, renderer->shape, renderer->size, toBatch, radius, worldSize});
            // Claimed now, so a second merge before this one's groups are built leaves it alone.
            claimed_.insert(renderer);
        }
        for (Transform* child : t.children()) self(self, *child);
    };
    for (Transform* child : transform().children()) visit(visit, *child);
    return groups;
}

size_t SceneryBatch::build(const Key& key, const std::vector<Part>& parts) {
    std::vector<const Part*> live;
    for (const Part& part : parts) {
        const MeshRenderer* renderer = part.renderer.get();
        if (renderer && renderer->enabled() && renderer->gameObject().activeInHierarchy() &&
            !renderer->gameObject().isDestroyPending())
            live.push_back(&part);
    }
    if (live.empty()) return 0;
    GameObject* holder = GameObject::create("Merged Scenery");
    holder->setLayer(live.front()->renderer->gameObject().layer());
    holder->transform().setParent(&transform(), false);
    holder->transform().setLocalPosition(Vector3{0.0f});
    holder->transform().setLocalRotation(math::identity);
    holder->transform().setLocalScale(Vector3{1.0f});
    auto* batch = holder->addComponent<MergedMesh>();
    batch->material = live.front()->renderer->material;
    batch->castShadows = key.castShadows;
    batch->detail = 0.25f * static_cast<float>(key.detail);
    batch->boundsMin = Vector3{1e30f};
    batch->boundsMax = Vector3{-1e30f};
    bool anyRound = false;
    // Only boxes of a facade material are merged (mergeable), so a facade batch is all boxes.
    const bool facades = batch->material && batch->material->pattern == SurfacePattern::Facade;
    for (const Part* part : live) {
        const MeshData& shape = shapes_->get(part->shape, part->size, kShapeSegments);
        appendPart(*batch, shape, part->toBatch);
        if (facades) appendBoxes(*batch, shape, part->worldSize, part->toBatch);
        batch->partRadius = std::max(batch->partRadius, part->radius);
        anyRound = anyRound || roundShape(part->shape);
    }
    batch->nearIndexCount = static_cast<uint32_t>(batch->indices.size());
    if (anyRound) {
        for (const Part* part : live) appendPart(*batch, shapes_->get(part->shape, part->size, kFarSegments), part->toBatch);
        batch->farDistance = kFarDistance;
    }
    batch->drawDistance = key.sizeClass == 0 ? kPropDistance : (key.sizeClass == 1 ? kDetailDistance : 0.0f);
    ++batch->revision;
    for (const Part* part : live) part->renderer->setEnabled(false);
    mergedParts_ += static_cast<int>(live.size());
    return batch->indices.size();
}
