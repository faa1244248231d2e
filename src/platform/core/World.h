#pragma once
// Owns every scene object and drives the component lifecycle. The hook lists hold only the
// components that override a per-frame hook, so the frame loop never visits a component that
// does nothing. Changes made while a list is walked (enable, disable, destroy) take effect
// safely: removals leave a hole that is closed at the end of the frame.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace platform {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static finds and GameObject::create use: the newest one alive.
    static World& current();
    static bool exists();

    GameObject* createObject(std::string name, Transform* parent = nullptr);

    // Content building: between these calls new components wait; endConstruction then wakes the
    // built roots in hierarchy order, as if they had appeared all at once.
    void beginConstruction() { ++constructing_; }
    void endConstruction(const std::vector<GameObject*>& roots);
    bool constructing() const { return constructing_ > 0; }

    void destroyLater(GameObject& object, double atGameTime);
    void destroyLater(Component& component, double atGameTime);
    // Removes at once (end of frame, scene unload, shutdown).
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);

    void runStarts();
    void runHook(Hook hook);
    // Destroys what is due by `gameTime` and closes the holes in the hook lists.
    void endFrame(double gameTime);

    const std::vector<GameObject*>& roots() const { return roots_; }
    int rootIndex(const GameObject& object) const;
    size_t objectCount() const { return objects_.size(); }
    size_t hookListSize(Hook hook) const { return hookLists_[hook].size(); }

    // Changes whenever a component of any world comes alive or stops (activation, enabling,
    // creation, destruction): what draws a world may keep its lists until this moves.
    static uint64_t liveComponentsVersion() { return liveVersion_; }

    // An object by a path of names from a root ("Canvas/Pause/Continue"); inactive ones included.
    GameObject* findByPath(std::string_view path) const;
    // Depth-first walk of every object in hierarchy order; stops when `visit` returns false.
    template <class Visit>
    void forEachObject(Visit&& visit, bool includeInactive) const {
        for (GameObject* root : roots_) {
            if (!walk(root, visit, includeInactive)) return;
        }
    }

    // Scenes: every root belongs to the scene that created it, or to none when kept across loads.
    int activeSceneId() const { return activeSceneId_; }
    void setActiveSceneId(int id) { activeSceneId_ = id; }
    void keepAcrossLoads(GameObject& object);
    // Destroys the roots of every scene but the kept ones.
    void unloadScenes();

    // Called by GameObject and Component.
    void onActiveChanged(GameObject& object);
    void onEnabledChanged(Component& component);
    void onReparented(GameObject& object, const Transform* oldParent);
    void onAttached(Component& component);

private:
    template <class Visit>
    static bool walk(GameObject* object, Visit& visit, bool includeInactive) {
        if (!includeInactive && !object->activeInHierarchy()) return true;
        if (!visit(*object)) return false;
        for (Transform* child : object->transform().children()) {
            if (!walk(&child->gameObject(), visit, includeInactive)) return false;
        }
        return true;
    }
    void refreshActive(GameObject& object);
    void wake(GameObject& object);
    void goLive(Component& component);
    void goDead(Component& component);
    void addToHooks(Component& component);
    void removeFromHooks(Component& component);
    void tearDown(Component& component);
    void collectSubtree(GameObject& object, std::vector<GameObject*>& out);
    void release(GameObject& object);

    struct PendingDestroy {
        ObjectId target;
        double atGameTime;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> hookLists_[HookCount];
    bool hookListHoles_[HookCount] = {};
    std::vector<Component*> pendingStarts_;
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<GameObject*> scratch_;
    int constructing_ = 0;
    static inline uint64_t liveVersion_ = 0;
    int activeSceneId_ = 1;
    World* previous_ = nullptr;
};

template <class T>
void findObjectsOfType(std::vector<T*>& out, bool includeInactive) {
    World::current().forEachObject(
        [&out](GameObject& object) {
            object.getComponents(out);
            return true;
        },
        includeInactive);
}

template <class T>
T* findObjectOfType(bool includeInactive) {
    T* found = nullptr;
    World::current().forEachObject(
        [&found](GameObject& object) {
            found = object.getComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

}  // namespace platform
