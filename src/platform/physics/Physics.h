#pragma once
// Rigid-body physics as the game's components use it, on Bullet underneath (Bullet never shows
// here). The semantics are those of the engine the game was designed for:
//  - forces and torques added with addForce/addTorque act over the next fixed step;
//  - drag and angular drag damp each step as v *= max(0, 1 - drag * dt) (not Bullet's damping);
//  - the angular velocity is capped at maxAngularVelocity (7 rad/s by default);
//  - collision and trigger notifications are gathered during the step and delivered after it,
//    in a stable order, to every component of the objects involved.
// Main thread only.
//
// Where this differs from what Bullet would do by itself:
//  - Damping. Bullet's damping is 0 on every body; instead, at the start of each step, before the
//    step's forces and gravity are integrated,
//        v *= max(0, 1 - drag * dt)        w *= max(0, 1 - angularDrag * dt)
//    (Bullet's own would be v *= (1 - damping)^dt).
//  - The angular velocity cap is applied after the solver and before positions are integrated, so
//    the body never turns faster than maxAngularVelocity and the value read back never exceeds it.
//  - Frozen axes (constraints) use Bullet's linear and angular factors, and the frozen world-axis
//    components of the velocities are also zeroed before integration, because Bullet's world
//    inertia tensor can leak a torque about a free axis into a frozen one.
//  - No gyroscopic term (Bullet enables one by default).
//  - Collision.impulse is the sum over every contact point of the pair in the step of
//        appliedImpulse * normal + the friction impulses along their directions
//    as applied to the receiver, so the normal part points from the other collider towards it.
//    A glancing blow is mostly friction: leaving it out would let a scrape along a wall at speed
//    weigh as little as a touch. Friction is Bullet's: each collider 0.5, a pair their product,
//    so a sliding contact is held back by a quarter of its normal impulse.
//  - Joints break after a step in which the impulse they applied exceeded the limit times the step:
//        |linear impulse| > breakForce * dt    or    |angular impulse| > breakTorque * dt
//    i.e. |force| > breakForce or |torque| > breakTorque as read from btJointFeedback. Bullet's own
//    breaking threshold compares each constraint row on its own (per axis, linear and angular rows
//    against the same number), so it is left at infinity.
//  - Bodies fall asleep after 2 s below 0.1 m/s and 0.1 rad/s (Bullet's defaults are 0.8 and 1.0);
//    any force, velocity change, move or nearby collider removal wakes them.
//  - Triggers report only contact points of negative distance (real overlap): Bullet keeps points
//    up to a small positive distance, which would fire a trigger before the shapes touch.
//  - Impulses and velocity changes (ForceMode::Impulse, VelocityChange) wait for the step like
//    forces do and are added after drag, so an impulse of m g dt each step cancels gravity
//    exactly; velocity() shows them after the step.
//  - Rays against boxes, spheres and capsules use Bullet's GJK cast: its default cast stops up to
//    a few millimetres short, which makes a wheel's spring jitter.
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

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

// A collider with no body on itself or a parent is static: it stays where its object was when
// it was enabled (call refreshShape after moving one). A collider on a child object of a body
// joins that body with the child's pose and scale of that moment, likewise.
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

    static void reflect(ClassBuilder<Collider>& b);

protected:
    friend class PhysicsWorld;
    friend class Rigidbody;
    void* handle_ = nullptr;  // owned by the physics world
};

class BoxCollider : public Collider {
public:
    Vector3 size{1.0f};
    static void reflect(ClassBuilder<BoxCollider>& b);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void reflect(ClassBuilder<SphereCollider>& b);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 along x, 1 along y, 2 along z
    static void reflect(ClassBuilder<CapsuleCollider>& b);
};

// Terrain: heights in metres on a regular grid of resolution x resolution samples, x fastest,
// covering size.x by size.z metres from the object's position towards +x and +z. Always static,
// never rotated, and the object's scale does not apply. Each grid cell is two triangles split
// along the diagonal from (x+1, z) to (x, z+1), the same surface the colliders touch.
class HeightfieldCollider : public Collider {
public:
    int resolution = 0;
    Vector3 size{0.0f};
    std::vector<float> heights;
    // World height of the surface at a world position; clamped to the edge outside the grid.
    float heightAt(float worldX, float worldZ) const;
    static void reflect(ClassBuilder<HeightfieldCollider>& b);
};

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};  // from the other collider towards this one
    float separation = 0.0f;
};

// What a component receives in onCollisionEnter: the other side and the contact. One per pair of
// colliders that starts touching, with at least one dynamic body involved.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // the receiver's own collider of the pair
    Rigidbody* rigidbody = nullptr;    // the other body, null for static geometry
    GameObject* gameObject = nullptr;  // the other object: the other body's, or the collider's when static
    Vector3 impulse{0.0f};             // total impulse applied to resolve the contact in the step, friction included (N·s)
    // The other side's velocity minus this side's, both at the start of the step (before the impact).
    Vector3 relativeVelocity{0.0f};
    std::span<const ContactPoint> contacts;  // valid during the call only
};

// How content writes Rigidbody.constraints: a list of names (["FreezeRotationX", "FreezeRotationZ"]),
// one name, or the bit mask as a number. Applied to `constraints` when the body wakes.
struct RigidbodyConstraintsField {
    bool given = false;
    uint32_t bits = 0;
};

class Rigidbody : public Component {
public:
    // Designer fields, read when the body is created; change them at run time with the setters.
    // drag, angularDrag and maxAngularVelocity are read every step.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;  // follows its transform; pushes dynamic bodies, is not pushed
    uint32_t constraints = ConstraintNone;
    float maxAngularVelocity = 7.0f;

    void setMass(float value);
    void setDrag(float value) { drag = value; }
    void setAngularDrag(float value) { angularDrag = value; }
    void setUseGravity(bool value);
    void setKinematic(bool value);
    // Replaces the earlier constraints.
    void setConstraints(uint32_t value);

    Vector3 velocity() const;
    void setVelocity(const Vector3& value);
    Vector3 angularVelocity() const;  // radians per second, world axes
    // The moments of inertia about the principal axes of the mass (kg m^2); zero before the body exists.
    Vector3 inertiaTensor() const;
    void setAngularVelocity(const Vector3& value);
    // In the body's local frame; set explicitly it stays where it was put. Otherwise the centroid
    // of the colliders (by volume; the object's origin when there are none).
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    Vector3 worldCenterOfMass() const;
    // The pose of the body's object as the simulation has it.
    Vector3 position() const;
    Quaternion rotation() const;
    // Take effect at the next step: a kinematic body travels there during the step (pushing what
    // is in the way), a dynamic one is put there keeping its velocity.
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

    static void reflect(ClassBuilder<Rigidbody>& b);

private:
    friend class PhysicsWorld;
    friend class Collider;
    void* handle_ = nullptr;  // owned by the physics world
    RigidbodyConstraintsField constraintsFromContent_;
};

// Holds two bodies together until a force or torque above its limits breaks it; then it
// removes itself (after telling its object's components through onJointBreak, with the force
// in newtons it carried in the breaking step). The joint sits on an object with a Rigidbody;
// the bodies keep the relative pose they had when the joint started and do not collide. When
// either body goes (disabled or destroyed) the joint lets go; disable and enable it to join again.
class FixedJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;  // empty: fixed to the world
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    // What the joint applied to its own body in the last step (N and N·m, world axes).
    Vector3 currentForce() const;
    Vector3 currentTorque() const;
    void start() override;
    // Joins again after a disable, at the pose of that moment.
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(ClassBuilder<FixedJoint>& b);

private:
    friend class PhysicsWorld;
    void* handle_ = nullptr;
    bool started_ = false;
};

// A wheel on a ray with a spring, for the aeroplane's undercarriage. It sits on its body's object
// or a child of it; the ray starts at `center` and points down the object's up axis, reaching
// suspensionDistance + radius. Each step, when the ray touches ground at compression x:
//   suspension  N = max(0, suspensionSpring * x - suspensionDamper * (velocity at the contact . up))
//   drive       motorTorque / radius along the body's forward turned by steerAngle about the
//               wheel's up (the wheel object's own turn is for the look and does not steer)
//   brake       up to brakeTorque / radius against the rolling direction, never more than takes
//               away half the rolling speed per step, so it never reverses it
//   sideways    takes away half the sideways slip at the contact per step, for the wheel's share
//               of the mass the body presents there (turning included)
// with the forward force limited to forwardStiffness * N and the sideways one to
// sidewaysStiffness * N; the ground body, when dynamic, gets the opposite forces.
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

    static void reflect(ClassBuilder<WheelCollider>& b);

private:
    friend class PhysicsWorld;
    bool grounded_ = false;
    float rpm_ = 0.0f;
    void* handle_ = nullptr;
};

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
};

class Physics {
public:
    // (0, -9.81, 0) until set.
    static Vector3 gravity();
    static void setGravity(const Vector3& g);
    // Layers that never touch (both ways). Takes effect at the next step.
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
    // The nearest collider along the ray whose object's layer is in layerMask. Sees the positions
    // of the last step. An endless ray reaches 10 km.
    static bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = ~0u,
                        bool hitTriggers = false);
};

}  // namespace platform
