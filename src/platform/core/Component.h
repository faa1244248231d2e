#pragma once
// The base of everything attached to a scene object. The engine calls the hooks in this order:
//   awake, onEnable       when the component first exists on an active object
//   start                 before its first frame
//   fixedUpdate           every physics step (0.02 s of game time)
//   update, lateUpdate    every frame
//   onGUI                 every immediate-mode drawing pass
//   onDisable, onDestroy  when it is deactivated or destroyed
// plus collision and trigger notifications, delivered after the physics step.
// Only components that override update, lateUpdate, fixedUpdate or onGUI are visited for them.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class GameObject;
class Transform;
class ClassInfo;
class Collider;
struct Collision;

enum Hook : uint8_t { HookUpdate, HookLateUpdate, HookFixedUpdate, HookGUI, HookCount };

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const ClassInfo& classInfo() const { return *classInfo_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    // Named operations (declared in the class's reflect()) called later on game time.
    // An unknown name calls nothing and logs a warning.
    void invoke(std::string_view operation, float delay);
    void invokeRepeating(std::string_view operation, float delay, float interval);
    void cancelInvoke(std::string_view operation);
    void cancelInvoke();
    bool isInvoking(std::string_view operation) const;
    // Calls a named operation now; false when the class has no such operation.
    bool callOperation(std::string_view operation);

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    template <class T>
    T* getComponent() const;

    // The hooks are public so the engine can tell, at compile time, which ones a class overrides;
    // keep overrides public too.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void fixedUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Called by the physics layer after a step, in a stable order.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    // A joint on this object broke under `breakForce`; the joint removes itself afterwards.
    virtual void onJointBreak(float /*force*/) {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    const ClassInfo* classInfo_ = nullptr;
    uint8_t hooks_ = 0;          // bit per Hook this class overrides
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;          // currently receiving onEnable'd callbacks
    bool pendingStart_ = false;
    int32_t hookSlot_[HookCount] = {-1, -1, -1, -1};
};

namespace detail {
// Which per-frame hooks T overrides: &T::update names Component's member unless T declares its own.
template <class T>
constexpr uint8_t hookMask() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) mask |= 1u << HookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) mask |= 1u << HookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) mask |= 1u << HookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onGUI), void (Component::*)()>) mask |= 1u << HookGUI;
    return mask;
}
}  // namespace detail

}  // namespace platform
