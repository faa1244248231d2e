#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace platform {

class GameObject final : public Object {
public:
    // Created in the current world, active, at the root.
    static GameObject* create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // awake and onEnable run at once when the object is active (and not being built from content).
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component), classInfoOf<T>(), detail::hookMask<T>());
        return raw;
    }
    Component* addComponent(const ClassInfo& info);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    template <class T>
    void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
        }
    }
    // Depth first, parents before children, siblings in order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = getComponent<T>()) return own;
        for (Transform* child : transform_.children()) {
            if (T* found = child->gameObject().getComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (Transform* child : transform_.children()) child->gameObject().getComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent()) {
            if (T* found = t->gameObject().getComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroyPending() const { return destroyPending_; }

    // Finds over the whole world, used when a component refreshes its references (never per frame).
    // An active object by name, or by a path of names from a root joined by '/'.
    static GameObject* find(std::string_view nameOrPath);
    static GameObject* findWithTag(std::string_view tag);
    static void findGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

private:
    friend class World;
    explicit GameObject(std::string name);
    void attach(std::unique_ptr<Component> component, const ClassInfo& info, uint8_t hooks);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool keepAcrossLoads_ = false;
    int sceneId_ = 0;
    size_t worldIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

// Objects of a class over the whole world, in hierarchy order.
template <class T>
void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
template <class T>
T* findObjectOfType(bool includeInactive = false);

// Removes an object (with its children) or a component at the end of the frame, or `delay`
// seconds of game time later.
void destroy(GameObject* object, float delay = 0.0f);
void destroy(Component* component, float delay = 0.0f);
// Keeps a root object (and its children) alive when another scene loads.
void dontDestroyOnLoad(GameObject& object);

}  // namespace platform

namespace platform {

template <class T>
const ClassInfo& classInfoOf() {
    static const ClassInfo info = [] {
        ClassInfo built;
        built.name_ = simpleClassName(typeid(T));
        built.type_ = &typeid(T);
        if constexpr (std::is_base_of_v<Component, T>) {
            built.hooks_ = detail::hookMask<T>();
            if constexpr (std::is_default_constructible_v<T>) {
                built.addToObject_ = [](GameObject& object) -> Component* { return object.addComponent<T>(); };
            }
        } else if constexpr (std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T>) {
            built.createAsset_ = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
        }
        if constexpr (Reflected<T>) {
            ClassBuilder<T> builder(built);
            T::reflect(builder);
        }
        return built;
    }();
    return info;
}

template <class T>
template <class Base>
ClassBuilder<T>& ClassBuilder<T>::inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const ClassInfo& base = classInfoOf<Base>();
    info_.fields_.insert(info_.fields_.end(), base.fields_.begin(), base.fields_.end());
    info_.operations_.insert(info_.operations_.end(), base.operations_.begin(), base.operations_.end());
    return *this;
}

}  // namespace platform
