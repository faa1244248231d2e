#pragma once
// The Bullet side of the physics components (internal to the engine layer; game code uses
// Physics.h). The engine owns one, made on first use, and steps it right after fixedUpdate:
//
//   1. layers: each collider's object layer is compared with the one its filter was made for;
//      a change re-filters that collider (and its body) at once
//   2. bodies from transforms: kinematic bodies go where their transform is (Bullet derives
//      their velocity from the move), dynamic bodies whose transform was moved are put there;
//      pending movePosition/moveRotation; triggers riding on bodies follow them
//   3. wheels: ray, suspension and friction forces
//   4. drag (v *= max(0, 1 - drag dt)), then the impulses and velocity changes added since the
//      last step; velocities saved for Collision.relativeVelocity
//   5. one Bullet step of dt; the angular cap and frozen axes are applied inside it, after the
//      solver and before positions are integrated
//   6. transforms from dynamic bodies
//   7. contacts: manifolds read into collider pairs, compared with the last step's pairs to find
//      enters, stays and exits; joints checked against their break limits
//   8. notifications delivered, in the order of the pairs' collider ids
//
// Every buffer is kept between steps, so a step in steady state touches no heap.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace platform {

namespace physics_detail {

struct BodyRecord;
struct JointRecord;

enum class ShapeKind { Box, Sphere, Capsule, Heightfield };

// Tags on btCollisionObject::userIndex, telling what the user pointer is.
inline constexpr int kBodyTag = 1;
inline constexpr int kColliderTag = 2;

struct ColliderRecord {
    Collider* component = nullptr;
    ObjectId componentId;
    uint64_t sortKey = 0;  // the component's id as a number, for a stable order of pairs
    GameObject* object = nullptr;
    ObjectId objectId;
    ShapeKind kind = ShapeKind::Box;
    bool trigger = false;
    int observedLayer = 0;  // the object's layer as last seen
    int layer = 0;          // the same, kept to 0..31
    size_t listIndex = 0;
    std::unique_ptr<btCollisionShape> shape;  // null when the designer values make no shape
    std::vector<float> heights;               // the heightfield's own copy: Bullet reads it in place
    float volume = 0.0f;
    // On a body: a child of its compound (childIndex >= 0), or a trigger riding along.
    BodyRecord* body = nullptr;
    int childIndex = -1;
    btTransform poseInBodyObject = btTransform::getIdentity();  // relative to the body's object
    btTransform poseInBody = btTransform::getIdentity();        // relative to the Bullet body frame
    // Static colliders and triggers have a collision object of their own.
    std::unique_ptr<btCollisionObject> standalone;
};

struct BodyRecord {
    Rigidbody* component = nullptr;
    ObjectId componentId;
    GameObject* object = nullptr;
    size_t listIndex = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRecord*> children;  // in compound order
    std::vector<ColliderRecord*> riders;    // triggers that follow the body
    std::vector<JointRecord*> joints;       // joints holding this body, either end
    // Bullet's body frame in the object's frame: the centre of mass and the principal axes.
    btTransform comFrame = btTransform::getIdentity();
    btTransform comFrameInverse = btTransform::getIdentity();
    Vector3 centerOfMass{0.0f};
    bool centerOfMassSet = false;
    bool kinematic = false;
    bool constrained = false;
    bool deferRebuild = false;  // while several colliders join at once
    bool wasActive = true;
    int wheelCount = 0;
    // The object's pose as last written or read, to notice when game code moves it.
    Vector3 knownPosition{0.0f};
    Quaternion knownRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Impulses and velocity changes wait for the step, after drag, like forces do.
    btVector3 impulse{0, 0, 0}, angularImpulse{0, 0, 0};
    btVector3 velocityChange{0, 0, 0}, angularVelocityChange{0, 0, 0};
    bool hasKick = false;
    bool hasMove = false, hasTurn = false;
    Vector3 movePosition{0.0f};
    Quaternion moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 stepStartVelocity{0.0f};
};

struct JointRecord {
    FixedJoint* component = nullptr;
    ObjectId componentId;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;                              // null: the world
    btTransform objectAInB = btTransform::getIdentity();  // A's object pose in B's object (or the world)
    std::unique_ptr<btFixedConstraint> constraint;
    btJointFeedback feedback;
    bool broken = false;
    size_t listIndex = 0;
};

struct WheelRecord {
    WheelCollider* component = nullptr;
    ObjectId componentId;
    GameObject* object = nullptr;
    BodyRecord* body = nullptr;
    size_t listIndex = 0;
};

// A pair of colliders touching after a step: lo has the smaller sort key.
struct PairState {
    uint64_t loKey = 0, hiKey = 0;
    ColliderRecord* lo = nullptr;
    ColliderRecord* hi = nullptr;
    bool trigger = false;
    uint32_t firstSample = 0, sampleCount = 0;  // this step's samples, while the step runs
};

struct ContactSample {
    uint64_t loKey, hiKey;
    ColliderRecord* lo;
    ColliderRecord* hi;
    uint32_t order;  // manifold and point, so points of one pair keep Bullet's order
    float distance;
    float impulse;
    Vector3 friction;  // the friction impulse on lo (N s)
    Vector3 point;
    Vector3 normal;  // from hi towards lo
};

enum class EventKind : uint8_t { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit, JointBreak };

struct PendingEvent {
    EventKind kind;
    ObjectId lo, hi;                      // colliders; for a joint break, lo is the joint
    ObjectId loBodyObject, hiBodyObject;  // their bodies' objects when not their own, else null
    Vector3 impulse{0.0f};                // on lo
    Vector3 relativeVelocity{0.0f};       // hi's minus lo's
    float force = 0.0f;
    uint32_t contactOffset = 0, contactCount = 0;  // lo's view in contacts_
};

class DynamicsWorld;
class PairFilter;

int clampLayer(int layer);
// The collider a contact point or ray hit belongs to; childIndex picks the child of a compound.
ColliderRecord* colliderAt(const btCollisionObject* object, int childIndex);

// The nearest collider on a ray, by layer mask, optionally seeing triggers, never one of `exclude`.
struct RayQuery : btCollisionWorld::ClosestRayResultCallback {
    RayQuery(const btVector3& from, const btVector3& to, uint32_t layerMask, bool hitTriggers,
             const BodyRecord* exclude);
    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
    // The exact cut of a static box collider by the ray, kept when it is the nearest so far.
    void cutBox(const btCollisionObject& object);
    uint32_t layerMask;
    bool hitTriggers;
    const BodyRecord* exclude;
    ColliderRecord* hitCollider = nullptr;
};

inline btVector3 toBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace physics_detail

class PhysicsWorld final : public FixedStepper, public EngineFacility {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void step(float dt) override;
    // From here on nothing is told about pairs that end: the engine is going.
    void beginShutdown() override { shuttingDown_ = true; }

    // Called by the components.
    void addBody(Rigidbody& component);
    void removeBody(Rigidbody& component);
    void addCollider(Collider& component);
    void removeCollider(Collider& component);
    void refreshCollider(Collider& component);
    void addJoint(FixedJoint& component);
    void removeJoint(FixedJoint& component);
    void addWheel(WheelCollider& component);
    void removeWheel(WheelCollider& component);

    void setMass(physics_detail::BodyRecord& body);
    void setKinematic(physics_detail::BodyRecord& body, bool kinematic);
    void setUseGravity(physics_detail::BodyRecord& body);
    void setConstraints(physics_detail::BodyRecord& body, uint32_t constraints);
    void setCenterOfMass(physics_detail::BodyRecord& body, const Vector3& local);
    void addForce(physics_detail::BodyRecord& body, const Vector3& force, ForceMode mode);
    void addTorque(physics_detail::BodyRecord& body, const Vector3& torque, ForceMode mode);
    void addForceAtPosition(physics_detail::BodyRecord& body, const Vector3& force, const Vector3& position,
                            ForceMode mode);
    Vector3 bodyObjectPosition(const physics_detail::BodyRecord& body) const;
    Quaternion bodyObjectRotation(const physics_detail::BodyRecord& body) const;
    Vector3 jointForce(const FixedJoint& joint) const;
    Vector3 jointTorque(const FixedJoint& joint) const;

    Vector3 gravity() const { return gravity_; }
    void setGravity(const Vector3& g);
    void ignoreLayerCollision(int layerA, int layerB, bool ignore);
    bool layersCollide(int layerA, int layerB) const;
    bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, bool hitTriggers);

    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const { return colliders_.size(); }
    btDiscreteDynamicsWorld& bullet();

    // Used by the Bullet callbacks.
    const uint32_t* layerMatrix() const { return layerMatrix_; }
    void limitVelocities();

private:
    using BodyRecord = physics_detail::BodyRecord;
    using ColliderRecord = physics_detail::ColliderRecord;
    using JointRecord = physics_detail::JointRecord;
    using WheelRecord = physics_detail::WheelRecord;

    using PendingEvent = physics_detail::PendingEvent;
    using PairState = physics_detail::PairState;

    // Colliders and bodies.
    bool buildShape(ColliderRecord& record);
    BodyRecord* nearestBody(const GameObject& object) const;
    void attach(ColliderRecord& record);
    void detach(ColliderRecord& record);
    void rebuildBody(BodyRecord& body);
    void readdBody(BodyRecord& body);
    void computeMassFrame(BodyRecord& body, btVector3& inertia);
    void applyMassProperties(BodyRecord& body, const btVector3& inertia);
    void applyGravity(BodyRecord& body);
    void applyConstraints(BodyRecord& body, uint32_t constraints);
    void refilter(ColliderRecord& record);
    void wakePartners(const ColliderRecord& record);
    btTransform colliderWorldPose(const ColliderRecord& record) const;
    btTransform objectWorldPose(const GameObject& object) const;
    // Ends the collider's pairs (their trigger exits go to `exits`) and forgets it.
    void destroyCollider(ColliderRecord& record, std::vector<PendingEvent>* exits);
    void rebuildJoint(JointRecord& joint);
    void releaseJoint(JointRecord& joint);
    void countWheels();

    // The step.
    void pollLayers();
    void syncBodiesFromTransforms();
    void applyWheels(float dt);
    void applyDrag(float dt);
    void syncTransformsFromBodies();
    void gatherContacts();
    void checkJoints();
    void deliverEvents();
    void ensureAabbs();

    // Notifications.
    PendingEvent pairEvent(physics_detail::EventKind kind, const PairState& pair) const;
    void endPairsOf(ColliderRecord& record, std::vector<PendingEvent>* exits);
    // Exits found outside the step (a collider going away), delivered at once.
    void deliverAll(const std::vector<PendingEvent>& events);
    void deliver(const PendingEvent& event, std::vector<ObjectId>& scratch, std::vector<ContactPoint>& flipped);
    template <class Call>
    void deliverTo(ObjectId target, const PendingEvent& event, std::vector<ObjectId>& scratch, Call&& call);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<physics_detail::DynamicsWorld> world_;
    std::unique_ptr<physics_detail::PairFilter> filter_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<std::unique_ptr<WheelRecord>> wheels_;

    // Each collider's object and its layer as last seen, in collider order: the per-step poll
    // walks this instead of the records.
    struct LayerWatch {
        const GameObject* object;
        int layer;
    };
    std::vector<LayerWatch> layerWatch_;

    // Step buffers, kept at their size.
    std::vector<physics_detail::ContactSample> samples_;
    std::vector<physics_detail::PairState> pairs_, nextPairs_;
    std::vector<physics_detail::PendingEvent> events_;
    std::vector<ContactPoint> contacts_, flippedContacts_;
    std::vector<ObjectId> deliveryScratch_;

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    uint32_t layerMatrix_[32];  // bit b of entry a: layers a and b collide
    bool aabbsStale_ = false;
    bool shuttingDown_ = false;
};

}  // namespace platform
