#include "world/FarScenery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Rendering.h"
#include "world/ObjectLoader.h"

void FarScenery::reflect(platform::ClassBuilder<FarScenery>& b) {
    b.field("prefabName", &FarScenery::prefabName);
    b.operation("refresh", &FarScenery::refresh);
}

void FarScenery::awake() {
    home_ = transform().position();
    // A moment after the loaders' first check, which places nearby islands at once.
    invokeRepeating("refresh", 0.25f, kRefreshInterval);
}

ObjectLoader* FarScenery::loader() {
    if (platform::GameObject* known = loaderObject_.get()) {
        if (auto* l = known->getComponent<ObjectLoader>(); l && l->prefabName == prefabName) return l;
    }
    loaderObject_.reset();
    loaders_.clear();
    platform::findObjectsOfType(loaders_, true);
    for (ObjectLoader* l : loaders_) {
        if (l->prefabName != prefabName) continue;
        loaderObject_ = &l->gameObject();
        return l;
    }
    return nullptr;
}

void FarScenery::refresh() {
    // The camera that draws the picture, looked up here rather than every frame, and only
    // when the one known is gone: the search fills a list.
    if (!camera_) {
        cameras_.clear();
        platform::findObjectsOfType(cameras_);
        platform::Camera* best = nullptr;
        for (platform::Camera* c : cameras_) {
            if (!best || c->depth > best->depth) best = c;
        }
        camera_ = best ? &best->gameObject() : nullptr;
    }
    const ObjectLoader* l = prefabName.empty() ? nullptr : loader();
    const platform::GameObject* scenery = l ? l->loadedObject.get() : nullptr;
    const bool placed = scenery && scenery->activeInHierarchy();
    show(!placed || lostInHaze(*l));
}

bool FarScenery::lostInHaze(const ObjectLoader& l) const {
    const platform::GameObject* cam = camera_.get();
    const auto* camera = cam ? cam->getComponent<platform::Camera>() : nullptr;
    if (!camera) return false;
    const platform::RenderSettings& look = platform::RenderSettings::current();
    const float farPlane = camera->farClipPlane * platform::QualitySettings::viewDistanceScale();
    const float sight = std::min(farPlane, kHazeClosed * std::max(look.fogDistance, 1.0f));
    // The island reaches this far from its root: its radius about its centre, and the centre's
    // offset from the root.
    const platform::Vector3 offset = l.distanceFromCenter;
    const float reach = l.objectRadius + std::sqrt(offset.x * offset.x + offset.z * offset.z);
    const platform::Vector3 eye = cam->transform().position();
    const float nearest = glm::length(platform::Vector3{home_.x - eye.x, 0.0f, home_.z - eye.z}) - reach;
    return nearest > sight * (shown_ ? kHazeReturn : 1.0f);
}

void FarScenery::lateUpdate() {
    if (!shown_) return;
    const platform::GameObject* cam = camera_.get();
    float scale = 1.0f;
    platform::Vector3 at = home_;
    if (cam) {
        const platform::Vector3 eye = cam->transform().position();
        const float distance = glm::length(home_ - eye);
        if (distance > kPullIn) {
            scale = kPullIn / distance;
            at = eye + (home_ - eye) * scale;
        }
    }
    transform().setPosition(at);
    transform().setLocalScale(platform::Vector3{scale});
}

void FarScenery::show(bool on) {
    if (applied_ && on == shown_) return;
    applied_ = true;
    shown_ = on;
    if (!on) {
        // Back where the island is, at its size, for whoever looks at the hidden object.
        transform().setPosition(home_);
        transform().setLocalScale(platform::Vector3{1.0f});
    }
    for (platform::Transform* child : transform().children()) child->gameObject().setActive(on);
}
