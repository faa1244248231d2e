#pragma once
// Rigid-body physics as the game's components use it, on Bullet underneath (Bullet never shows
// here). The semantics are those of the engine the game was designed for:
//  - forces and torques added with addForce/addTorque act over the next fixed step;
//  - drag and angular drag damp each step as v *= max(0, 1 - drag * dt) (not Bullet's damping);
//  - the angular velocity is capped at maxAngularVelocity (7 rad/s by default);
//  - collision and trigger notifications are gathered during the step and delivered after it,
//    in a stable order, to every component of the objects involved.
// Main thread only.
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

class Rigidbody;
class PhysicsWorld;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : uint32_t {
    ConstraintNone = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

class Collider : public Component {
public:
    // Designer fields.
    bool isTrigger = false;
    Vector3 center{0.0f};

    // The body this collider moves with: on its own object or the nearest parent; null when static.
    Rigidbody* attachedRigidbody() const;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Re-reads the shape after a designer value changed.
    void refreshShape();

protected:
    friend class PhysicsWorld;
    friend class Rigidbody;
    void* handle_ = nullptr;  // owned by the physics world
};

class BoxCollider : public Collider {
public:
    Vector3 size{1.0f};
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 along x, 1 along y, 2 along z
};

// Terrain: heights in metres on a regular grid of resolution x resolution samples, x fastest,
// covering size.x by size.z metres from the object's position towards +x and +z.
class HeightfieldCollider : public Collider {
public:
    int resolution = 0;
    Vector3 size{0.0f};
    std::vector<float> heights;
    float heightAt(float worldX, float worldZ) const;
};

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // from the other collider towards this one
    float separation = 0.0f;
};

// What a component receives in onCollisionEnter: the other side and the contact.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other body, null for static geometry
    GameObject* gameObject = nullptr;  // the other object
    Vector3 impulse{0.0f};             // total impulse applied to resolve the contact in the step (N·s)
    Vector3 relativeVelocity{0.0f};
    std::span<const ContactPoint> contacts;
};

class Rigidbody : public Component {
public:
    // Designer fields, read when the body is created; change them at run time with the setters.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    uint32_t constraints = ConstraintNone;
    float maxAngularVelocity = 7.0f;

    void setMass(float value);
    void setDrag(float value) { drag = value; }
    void setAngularDrag(float value) { angularDrag = value; }
    void setUseGravity(bool value);
    void setKinematic(bool value);
    void setConstraints(uint32_t value);

    Vector3 velocity() const;
    void setVelocity(const Vector3& value);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const Vector3& value);
    // In the body's local frame; set explicitly it stays where it was put.
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    Vector3 worldCenterOfMass() const;
    Vector3 position() const;
    Quaternion rotation() const;
    void movePosition(const Vector3& position);
    void moveRotation(const Quaternion& rotation);

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void wakeUp();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void* handle_ = nullptr;  // owned by the physics world
};

// Holds two bodies together until a force or torque above its limits breaks it; then it
// removes itself (after telling its object's components through onJointBreak).
class FixedJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // empty: fixed to the world
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    Vector3 currentForce() const;
    Vector3 currentTorque() const;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    void* handle_ = nullptr;
};

// A wheel on a ray with a spring, for the aeroplane's undercarriage.
class WheelCollider : public Component {
public:
    float radius = 0.4f;
    float suspensionDistance = 0.3f;
    float suspensionSpring = 35000.0f;
    float suspensionDamper = 4500.0f;
    float forwardStiffness = 1.0f;
    float sidewaysStiffness = 1.0f;
    Vector3 center{0.0f};
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;  // degrees about the wheel's up
    bool isGrounded() const { return grounded_; }
    float rpm() const { return rpm_; }
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    bool grounded_ = false;
    float rpm_ = 0.0f;
};

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

class Physics {
public:
    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    // Layers that never touch (both ways).
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = ~0u,
                        bool hitTriggers = false);
};

}  // namespace platform
