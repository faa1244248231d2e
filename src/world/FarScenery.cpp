#include "world/FarScenery.h"

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "world/ObjectLoader.h"

void FarScenery::reflect(platform::ClassBuilder<FarScenery>& b) {
    b.field("prefabName", &FarScenery::prefabName);
    b.operation("refresh", &FarScenery::refresh);
}

void FarScenery::awake() {
    // A moment after the loaders' first check, which places nearby islands at once.
    invokeRepeating("refresh", 0.25f, kRefreshInterval);
}

ObjectLoader* FarScenery::loader() {
    if (platform::GameObject* known = loaderObject_.get()) {
        if (auto* l = known->getComponent<ObjectLoader>(); l && l->prefabName == prefabName) return l;
    }
    loaderObject_.reset();
    std::vector<ObjectLoader*> loaders;
    platform::findObjectsOfType(loaders, true);
    for (ObjectLoader* l : loaders) {
        if (l->prefabName != prefabName) continue;
        loaderObject_ = &l->gameObject();
        return l;
    }
    return nullptr;
}

void FarScenery::refresh() {
    const ObjectLoader* l = prefabName.empty() ? nullptr : loader();
    const platform::GameObject* scenery = l ? l->loadedObject.get() : nullptr;
    show(!(scenery && scenery->activeInHierarchy()));
}

void FarScenery::show(bool on) {
    if (applied_ && on == shown_) return;
    applied_ = true;
    shown_ = on;
    for (platform::Transform* child : transform().children()) child->gameObject().setActive(on);
}
