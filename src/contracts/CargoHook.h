#pragma once
// The cargo hook under a helicopter, in its cargo holder (shown only during transports):
//   Hook_Parameters  the strength of the joint that holds the cargo
//   Cargo_Connection the hook itself: a light body hanging on a slack line under the holder,
//                    drawn as a line. It lowers the line towards a cargo, pulls the cargo in,
//                    holds it with a fixed joint, and tells the contracts manager when the cargo
//                    is firmly on and when the joint is gone (let go, or broken by a jerk or a
//                    crash: above the joint's break force or torque).
//   Discover_Cargo   the one control: take the nearest cargo in reach, or let go of the one held.
//
// The line is a one-sided distance constraint solved here every physics step: while the hook is
// further from the holder than the line is long, an impulse along the line takes away the speed
// that would stretch it (and a little of the stretch), split between the helicopter and the
// hook with whatever hangs on it by their masses. A slack line pulls nothing, so a cargo that
// drops into a taut line jerks it, and the joint feels that jerk.
//
// The hook and the line are objects of their own at the root of the world while the holder is
// shown: a body under a moving body would be moved twice.
//
// Main thread only.
#include <vector>

#include "input/DesctopInputsScript.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class ClassBuilder;
class Collider;
class FixedJoint;
class GameObject;
class Material;
class Rigidbody;
class Transform;
}  // namespace platform

namespace Aerolith::Contracts {

class Hook_Parameters : public platform::Component {
public:
    int spring = 0;
    int damper = 0;
    int breakForce = 3000;   // newtons, before the x5 of a cargo firmly on
    int BreakTorque = 3000;  // newton metres, likewise

    static void reflect(platform::ClassBuilder<Hook_Parameters>& b);
};

class Cargo_Connection : public platform::Component {
public:
    platform::Ref<Hook_Parameters> _hookParameters;
    int ColliderId = 0;  // when not 0 the hook catches nothing
    float restLength = 4.0f;     // the line wound up
    float maxLength = 18.0f;     // the line let all the way down
    float lowerSpeed = 1.0f;     // metres a second, down and up
    float hookMass = 15.0f;
    float hookRadius = 1.2f;     // the reach of the hook's catch
    std::shared_ptr<platform::Material> hookMaterial;
    std::shared_ptr<platform::Material> lineMaterial;

    platform::Ref<platform::Transform> hook;   // made when the holder shows
    platform::Ref<platform::Transform> line;
    platform::Ref<platform::Transform> sling;  // from the hook to the cargo on it, while there is one
    platform::Ref<platform::Transform> cargo;  // the cargo on the hook
    platform::Ref<platform::Transform> otherCargo;  // the cargo being reached for
    platform::Ref<platform::FixedJoint> fixedJoint;
    bool findCargo = false;
    int breakForce = 0;
    int BreakTorque = 0;
    platform::Ref<platform::Rigidbody> rb;  // the hook's body
    bool LockChechkCargo = false;
    float lineLength = 4.0f;

    void AddCargo(platform::GameObject& other);
    void ExitCargo();
    void forceTransformationToBack();
    // The cargo touched the hook's catch.
    void cargoTouched(platform::Collider& other);
    bool hasCargo() const { return static_cast<bool>(cargo); }
    // The hook's world position (the holder's while no hook exists).
    platform::Vector3 hookPosition() const;

    platform::Routine hookTransformation();
    platform::Routine CargoGo();
    platform::Routine getCargo();
    platform::Routine checkCargo();
    platform::Routine hookPipeTransform();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    static void reflect(platform::ClassBuilder<Cargo_Connection>& b);

private:
    void makeHook();
    void dropHook();
    void restOnGround(platform::Rigidbody& hookBody, const platform::Vector3& anchor);
    platform::Rigidbody* helicopterBody() const;
};

// The catch on the hook's own object: passes what touches it to the connection.
class CargoHookCatch : public platform::Component {
public:
    platform::Ref<Cargo_Connection> connection;
    void onTriggerEnter(platform::Collider& other) override;
};

class Discover_Cargo : public platform::Component, public CargoControl {
public:
    platform::Ref<Cargo_Connection> _connection;
    std::vector<platform::Ref<platform::GameObject>> Cargos;
    bool OpenClose = false;
    float reach = 17.32f;  // squared, 300: the distance within which a cargo can be taken

    void TakeCargo() override;
    void letGoCargo();
    bool hasCargo() const;

    void onEnable() override;
    void onDisable() override;

    static void reflect(platform::ClassBuilder<Discover_Cargo>& b);
};

}  // namespace Aerolith::Contracts
