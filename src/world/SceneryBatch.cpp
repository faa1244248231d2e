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
    return material->pattern == SurfacePattern::None && material->color.a >= 0.99f;
}

struct Part {
    const MeshRenderer* renderer;
    glm::mat4 toBatch;  // the unit shape into the batch's frame
    float radius;
};

struct Key {
    const Material* material;
    bool castShadows;
    int detail;  // quarters of mottling
    int sizeClass;
    int cellX, cellZ;
    auto tie() const { return std::tie(material, castShadows, detail, sizeClass, cellX, cellZ); }
    bool operator<(const Key& o) const { return tie() < o.tie(); }
};

bool round(MeshShape shape) {
    return shape == MeshShape::Cylinder || shape == MeshShape::Sphere || shape == MeshShape::Capsule ||
           shape == MeshShape::Cone || shape == MeshShape::Torus;
}

// Unit shapes built once a merge, by shape, capsule form and sides.
class ShapeCache {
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

void append(MergedMesh& batch, const MeshData& shape, const glm::mat4& toBatch) {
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

void SceneryBatch::reflect(ClassBuilder<SceneryBatch>& b) { b.field("cellSize", &SceneryBatch::cellSize); }

void SceneryBatch::start() { merge(); }

int SceneryBatch::merge() {
    const int waterLayer = Layers::nameToLayer("Water");
    const glm::mat4 toLocal = glm::inverse(transform().localToWorldMatrix());
    const float cell = std::max(cellSize, 1.0f);
    std::map<Key, std::vector<Part>> groups;
    std::vector<MeshRenderer*> taken;

    // Depth first; below anything that is not plain scenery nothing is taken.
    auto visit = [&](auto&& self, Transform& t) -> void {
        GameObject& object = t.gameObject();
        if (!object.activeSelf() || object.isDestroyPending() || object.getComponent<MergedMesh>()) return;
        if (!plainScenery(object)) return;
        for (const auto& component : object.components()) {
            auto* renderer = dynamic_cast<MeshRenderer*>(component.get());
            if (!renderer || !mergeable(*renderer, waterLayer)) continue;
            Vector3 size = renderer->size;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(size[i]) < 1e-4f) size[i] = size[i] < 0.0f ? -1e-4f : 1e-4f;
            }
            const glm::mat4 toBatch = toLocal * glm::scale(t.localToWorldMatrix(), size);
            const float radius = 0.8661f * std::max({glm::length(Vector3(toBatch[0])), glm::length(Vector3(toBatch[1])),
                                                     glm::length(Vector3(toBatch[2]))});
            // To the millimetre: a part on a cell's edge must not fall either side of it by the
            // rounding of the island's own turn.
            const Vector3 centre = glm::round(Vector3(toBatch[3]) * 1000.0f) / 1000.0f;
            const int sizeClass = radius < kPropRadius ? 0 : (radius < kDetailRadius ? 1 : 2);
            const Key key{renderer->material.get(), renderer->castShadows,
                          static_cast<int>(std::lround(4.0f * surfaceDetailFor(radius))), sizeClass,
                          static_cast<int>(std::floor(centre.x / cell)), static_cast<int>(std::floor(centre.z / cell))};
            groups[key].push_back({renderer, toBatch, radius});
            taken.push_back(renderer);
        }
        for (Transform* child : t.children()) self(self, *child);
    };
    for (Transform* child : transform().children()) visit(visit, *child);

    ShapeCache shapes;
    int made = 0;
    for (const auto& [key, parts] : groups) {
        GameObject* holder = GameObject::create("Merged Scenery");
        holder->setLayer(parts.front().renderer->gameObject().layer());
        holder->transform().setParent(&transform(), false);
        holder->transform().setLocalPosition(Vector3{0.0f});
        holder->transform().setLocalRotation(math::identity);
        holder->transform().setLocalScale(Vector3{1.0f});
        auto* batch = holder->addComponent<MergedMesh>();
        batch->material = parts.front().renderer->material;
        batch->castShadows = key.castShadows;
        batch->detail = 0.25f * static_cast<float>(key.detail);
        batch->boundsMin = Vector3{1e30f};
        batch->boundsMax = Vector3{-1e30f};
        bool anyRound = false;
        for (const Part& part : parts) {
            append(*batch, shapes.get(part.renderer->shape, part.renderer->size, kShapeSegments), part.toBatch);
            batch->partRadius = std::max(batch->partRadius, part.radius);
            anyRound = anyRound || round(part.renderer->shape);
        }
        batch->nearIndexCount = static_cast<uint32_t>(batch->indices.size());
        if (anyRound) {
            for (const Part& part : parts) {
                append(*batch, shapes.get(part.renderer->shape, part.renderer->size, kFarSegments), part.toBatch);
            }
            batch->farDistance = kFarDistance;
        }
        batch->drawDistance = key.sizeClass == 0 ? kPropDistance : (key.sizeClass == 1 ? kDetailDistance : 0.0f);
        ++batch->revision;
        ++made;
    }
    for (MeshRenderer* renderer : taken) renderer->setEnabled(false);
    mergedParts_ += static_cast<int>(taken.size());
    return made;
}
