/*
 * Start only schedules the load by name, 0.2 later, and the stored reference then links the two
 * ends: loadResource does nothing while it is set, and onDestroy uses it to find what to destroy.
 */
#include "world/ResourceLoaderScript.h"

#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"

void ResourceLoaderScript::reflect(platform::ClassBuilder<ResourceLoaderScript>& b) {
    b.field("resourceName", &ResourceLoaderScript::resourceName);
    b.operation("loadResource", &ResourceLoaderScript::loadResource);
}

void ResourceLoaderScript::start() { invoke("loadResource", 0.2f); }

void ResourceLoaderScript::loadResource() {
    if (instantiatedObject) return;
    // A failed load leaves the reference unset, so a later call tries again.
    if (auto prefab = platform::Resources::load<platform::Prefab>("Other/" + resourceName))
        instantiatedObject = platform::instantiate(*prefab);
}

void ResourceLoaderScript::onDestroy() {
    if (platform::GameObject* object = instantiatedObject.get()) platform::destroy(object);
    instantiatedObject.reset();
}
