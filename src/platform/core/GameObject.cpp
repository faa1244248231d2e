/*
 * Implements scene objects, leaving their life cycle to the current World: creation, activation,
 * attachment, searches and deferred destruction all pass through it. Both ways of adding a
 * component end in attach, which takes ownership and then notifies the World. Code calling these
 * functions therefore needs a current World.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"

namespace platform {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

GameObject* GameObject::create(std::string name) { return World::current().createObject(std::move(name)); }

void GameObject::setActive(bool active) {
    // Setting the same value again returns early, so the World hears only real changes of the
    // object's own flag. activeInHierarchy_ is not touched here.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::current().onActiveChanged(*this);
}

void GameObject::attach(std::unique_ptr<Component> component, const ClassInfo& info, uint8_t hooks) {
    // Stays valid after the move below, since only ownership changes hands. The back pointers are
    // filled in before onAttached, because awake and onEnable may run at once and use
    // gameObject().
    Component& c = *component;
    c.gameObject_ = this;
    c.classInfo_ = &info;
    c.hooks_ = hooks;
    components_.push_back(std::move(component));
    World::current().onAttached(c);
}

Component* GameObject::addComponent(const ClassInfo& info) {
    // Filled by classInfoOf only for component classes that can be default-constructed; for others
    // it is empty.
    if (!info.addToObject_) {
        Log::error("cannot add " + info.name() + " to \"" + name_ + "\": it is not a component made without arguments");
        return nullptr;
    }
    return info.addToObject_(*this);
}

GameObject* GameObject::find(std::string_view nameOrPath) {
    World& world = World::current();
    // A '/' anywhere makes the text a path, so an object whose own name contains one cannot be
    // found by that name.
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* found = world.findByPath(nameOrPath);
        return found && found->activeInHierarchy() ? found : nullptr;
    }
    GameObject* found = nullptr;
    world.forEachObject(
        [&](GameObject& object) {
            if (object.name() == nameOrPath) found = &object;
            return found == nullptr;
        },
        false);
    return found;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    World::current().forEachObject(
        [&](GameObject& object) {
            if (object.compareTag(tag)) found = &object;
            return found == nullptr;
        },
        false);
    return found;
}

void GameObject::findGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    World::current().forEachObject(
        [&](GameObject& object) {
            // Matches are appended; whatever out already holds stays.
            if (object.compareTag(tag)) out.push_back(&object);
            return true;
        },
        false);
}

void destroy(GameObject* object, float delay) {
    if (!object || object->isDestroyPending()) return;
    // The due time is on the game clock: at 10 s a delay of 2 gives 12, and a negative delay
    // counts as none. While the time scale is 0 a delayed destroy does not come closer.
    World::current().destroyLater(*object, Engine::current().time().gameTime + std::max(0.0f, delay));
}

void destroy(Component* component, float delay) {
    if (!component) return;
    World::current().destroyLater(*component, Engine::current().time().gameTime + std::max(0.0f, delay));
}

void dontDestroyOnLoad(GameObject& object) { World::current().keepAcrossLoads(object); }

}  // namespace platform
