/*
 * Owns the game objects and drives their components through awake, onEnable, start, the per-frame
 * hooks, onDisable and onDestroy. A component goes live when it is enabled on an active object,
 * waits in pendingStarts_, and joins the hook lists only after start(). Callbacks may create,
 * disable or destroy things at nearly any point, so walks go by index up to a count taken
 * beforehand and removals leave null holes. endFrame() carries out the due destructions and then
 * closes the holes in the hook lists.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Scheduler.h"

namespace platform {
namespace {
World* currentWorld = nullptr;
}

World::World() : previous_(currentWorld) { currentWorld = this; }

World::~World() {
    // Tear everything down while this world is still the current one.
    World* outer = currentWorld;
    currentWorld = this;
    while (!roots_.empty()) destroyNow(*roots_.back());
    // Destroying the current world brings back the one it replaced; destroying another leaves the
    // current one in place.
    currentWorld = outer == this ? previous_ : outer;
}

World& World::current() {
    assert(currentWorld && "no world exists");
    return *currentWorld;
}

bool World::exists() { return currentWorld != nullptr; }

GameObject* World::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    GameObject* object = objects_.back().get();
    object->worldIndex_ = objects_.size() - 1;
    object->sceneId_ = activeSceneId_;
    // Each object starts as a root. With a parent given, setParent() leads to onReparented(),
    // which takes it off this list again.
    roots_.push_back(object);
    if (parent) object->transform().setParent(parent, false);
    return object;
}

int World::rootIndex(const GameObject& object) const {
    auto it = std::find(roots_.begin(), roots_.end(), &object);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void World::onReparented(GameObject& object, const Transform* oldParent) {
    if (!oldParent) std::erase(roots_, &object);
    if (!object.transform().parent()) {
        roots_.push_back(&object);
        // A root keeps the scene of the tree it came from.
        object.keepAcrossLoads_ = oldParent && oldParent->gameObject().keepAcrossLoads_;
    }
    refreshActive(object);
}

void World::keepAcrossLoads(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    // Only the root carries the flag, because unloadScenes() looks at roots alone and destroys
    // whole trees.
    root.keepAcrossLoads_ = true;
}

void World::unloadScenes() {
    scratch_.clear();
    for (GameObject* root : roots_) {
        if (!root->keepAcrossLoads_) scratch_.push_back(root);
    }
    std::vector<GameObject*> doomed;
    // The roots to destroy are gathered first, since destroyNow() erases from roots_ and would
    // upset a loop over it.
    doomed.swap(scratch_);
    for (GameObject* root : doomed) destroyNow(*root);
}

void World::onAttached(Component& component) {
    if (constructing_ > 0 || !component.gameObject().activeInHierarchy()) return;
    // Set before the call, so that an activity change made inside awake() does not awaken the
    // component a second time.
    component.awoken_ = true;
    component.awake();
    if (component.enabled_ && component.gameObject().activeInHierarchy() && !component.gameObject().destroyPending_)
        goLive(component);
}

void World::endConstruction(const std::vector<GameObject*>& roots) {
    // Constructions can nest. An inner end takes the count from 2 to 1 and returns; the outermost
    // one wakes the roots in its own list.
    if (--constructing_ > 0) return;
    for (GameObject* root : roots) {
        if (ObjectTable::resolve(root->id())) wake(*root);
    }
}

// Awakens and enables what became active, parents before children, components in order.
void World::wake(GameObject& object) {
    if (!object.activeInHierarchy_) return;
    // The id is kept because awake() or onEnable() may destroy the object; after that only the
    // table can tell whether it still exists.
    const ObjectId id = object.id();
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        if (!ObjectTable::resolve(id) || !object.activeInHierarchy_) return;
        if (c.enabled_ && !c.live_) goLive(c);
    }
    for (size_t i = 0; i < object.transform().children().size(); ++i) {
        wake(object.transform().children()[i]->gameObject());
    }
}

void World::onActiveChanged(GameObject& object) { refreshActive(object); }

void World::refreshActive(GameObject& object) {
    const Transform* parent = object.transform().parent();
    const bool active = object.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // With no change here nothing below changes either, so the walk stops. A child of an inactive
    // parent stays inactive whatever its own flag says.
    if (active == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = active;
    if (active) {
        // During construction only the flag is updated; endConstruction() does the waking once the
        // whole tree is built.
        if (constructing_ == 0) {
            for (size_t i = 0; i < object.components_.size(); ++i) {
                Component& c = *object.components_[i];
                if (!c.awoken_) {
                    c.awoken_ = true;
                    c.awake();
                }
                if (c.enabled_ && !c.live_ && object.activeInHierarchy_) goLive(c);
            }
        }
    } else {
        for (auto& c : object.components_) {
            if (c->live_) goDead(*c);
            // Routines end with their object's activity; timers carry on.
            if (Engine::exists()) Engine::current().routines().stopAll(*c);
        }
    }
    for (Transform* child : object.transform().children()) refreshActive(child->gameObject());
}

void World::onEnabledChanged(Component& component) {
    // A component not yet awakened, or on an inactive object, just keeps its new flag; wake() or
    // refreshActive() acts on it later.
    if (!component.awoken_ || !component.gameObject().activeInHierarchy()) return;
    if (component.enabled_ && !component.live_) goLive(component);
    if (!component.enabled_ && component.live_) goDead(component);
}

void World::goLive(Component& c) {
    c.live_ = true;
    ++liveVersion_;
    c.onEnable();
    if (!c.live_) return;  // onEnable may disable it again
    // A component that has started rejoins its hooks at once. Otherwise it queues for start(), and
    // pendingStart_ keeps it from queuing twice when it is switched off and on before its turn.
    if (c.started_) {
        addToHooks(c);
    } else if (!c.pendingStart_) {
        c.pendingStart_ = true;
        pendingStarts_.push_back(&c);
    }
}

void World::goDead(Component& c) {
    c.live_ = false;
    ++liveVersion_;
    // Leaving the hooks before onDisable() means no further hook call reaches the component, even
    // later in a walk already under way.
    removeFromHooks(c);
    c.onDisable();
}

void World::runStarts() {
    // Starts may create components that need starting too: they wait for the next frame.
    const size_t count = pendingStarts_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = pendingStarts_[i];
        if (!c) continue;
        pendingStarts_[i] = nullptr;
        c->pendingStart_ = false;
        // A component disabled while waiting is dropped here with started_ still false, so
        // goLive() queues it again when it is next enabled.
        if (!c->live_ || c->started_) continue;
        c->started_ = true;
        const ObjectId id = c->id();
        c->start();
        // start() may destroy or disable its own component, so both are checked before it joins
        // the hooks.
        if (ObjectTable::resolve(id) && c->live_) addToHooks(*c);
    }
    pendingStarts_.erase(pendingStarts_.begin(), pendingStarts_.begin() + static_cast<std::ptrdiff_t>(count));
}

void World::addToHooks(Component& c) {
    for (int h = 0; h < HookCount; ++h) {
        // Bit h of hooks_ selects list h: a value of 5 joins lists 0 and 2. A slot of -1 means not
        // listed, so a repeated call adds nothing.
        if (!(c.hooks_ & (1u << h)) || c.hookSlot_[h] >= 0) continue;
        c.hookSlot_[h] = static_cast<int32_t>(hookLists_[h].size());
        hookLists_[h].push_back(&c);
    }
}

void World::removeFromHooks(Component& c) {
    for (int h = 0; h < HookCount; ++h) {
        if (c.hookSlot_[h] < 0) continue;
        // Blanked, not erased, so that a running walk and the slots stored in other components
        // stay valid until endFrame() closes the gap.
        hookLists_[h][static_cast<size_t>(c.hookSlot_[h])] = nullptr;
        c.hookSlot_[h] = -1;
        hookListHoles_[h] = true;
    }
}

void World::runHook(Hook hook) {
    auto& list = hookLists_[hook];
    // Components added during the walk lie past this count and wait for the next run of the hook.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) continue;
        switch (hook) {
            case HookUpdate: c->update(); break;
            case HookLateUpdate: c->lateUpdate(); break;
            case HookFixedUpdate: c->fixedUpdate(); break;
            case HookGUI: c->onGUI(); break;
            case HookCount: break;
        }
    }
}

void World::destroyLater(GameObject& object, double atGameTime) {
    // The id is stored, not the pointer, so a target destroyed earlier, or queued twice, simply
    // resolves to nothing when its time comes.
    pendingDestroys_.push_back({object.id(), atGameTime});
}

void World::destroyLater(Component& component, double atGameTime) {
    pendingDestroys_.push_back({component.id(), atGameTime});
}

void World::endFrame(double gameTime) {
    // Requests added by callbacks during this loop wait for the next call. An entry for time 2.0
    // survives endFrame(1.98) and is carried out by endFrame(2.01).
    const size_t count = pendingDestroys_.size();
    for (size_t i = 0; i < count; ++i) {
        const PendingDestroy& p = pendingDestroys_[i];
        if (p.atGameTime > gameTime) continue;
        Object* target = ObjectTable::resolve(p.target);
        // An empty id marks the entry as done for the cleanup below. It is cleared before
        // destroying, as callbacks may grow the vector and move its entries.
        pendingDestroys_[i].target = {};
        if (auto* object = dynamic_cast<GameObject*>(target)) {
            destroyNow(*object);
        } else if (auto* component = dynamic_cast<Component*>(target)) {
            destroyNow(*component);
        }
    }
    std::erase_if(pendingDestroys_, [](const PendingDestroy& p) { return !p.target; });
    for (int h = 0; h < HookCount; ++h) {
        if (!hookListHoles_[h]) continue;
        auto& list = hookLists_[h];
        size_t kept = 0;
        for (Component* c : list) {
            if (!c) continue;
            // Closing the holes moves components, so their slots are rewritten: in [A, null, B], B
            // goes from slot 2 to 1. This must not happen during a hook walk.
            c->hookSlot_[h] = static_cast<int32_t>(kept);
            list[kept++] = c;
        }
        list.resize(kept);
        hookListHoles_[h] = false;
    }
}

void World::tearDown(Component& c) {
    if (c.live_) goDead(c);
    if (c.pendingStart_) {
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), &c, static_cast<Component*>(nullptr));
        c.pendingStart_ = false;
    }
    if (Engine::exists()) {
        Engine::current().routines().stopAll(c);
        Engine::current().timers().cancel(c, {});
    }
    // Comes after onDisable() and after routines and timers have ended. A component that was never
    // awakened gets no onDestroy().
    if (c.awoken_) c.onDestroy();
}

void World::collectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children()) collectSubtree(child->gameObject(), out);
}

void World::destroyNow(GameObject& object) {
    // Callbacks may ask to destroy the same object again; the mark, set on the whole subtree
    // before the first callback, turns that into a no-op.
    if (object.destroyPending_) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) tearDown(*c);
    }
    if (object.transform().parent()) {
        auto& siblings = object.transform().parent()->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &object.transform()));
        // Unlinked by hand, not through setParent(), which would put the dying object among the
        // roots and refresh its activity.
        object.transform().parent_ = nullptr;
        object.transform().markStale();
    } else {
        std::erase(roots_, &object);
    }
    // Children first, so no object outlives the parent it points to.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) release(**it);
}

void World::release(GameObject& object) {
    const size_t index = object.worldIndex_;
    // The last object fills the gap, so removal needs no shifting: freeing index 2 of 5 moves the
    // object at 4 to 2. The order of objects_ therefore means nothing.
    std::swap(objects_[index], objects_.back());
    objects_[index]->worldIndex_ = index;
    objects_.pop_back();
}

void World::destroyNow(Component& component) {
    GameObject& owner = component.gameObject();
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it == owner.components_.end()) return;
    tearDown(component);
    // Searched again because callbacks in tearDown() may have changed the list and made the first
    // iterator invalid.
    owner.components_.erase(std::find_if(owner.components_.begin(), owner.components_.end(),
                                         [&](const auto& p) { return p.get() == &component; }));
}

GameObject* World::findByPath(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : roots_) {
        if (root->name() != rootName) continue;
        if (slash == std::string_view::npos) return root;
        // If this root lacks the rest of the path, the search goes on with the next root of the
        // same name.
        if (Transform* t = root->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace platform
