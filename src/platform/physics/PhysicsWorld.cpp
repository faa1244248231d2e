// The physics world: Bullet set-up, colliders and bodies, and the step.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"

namespace platform {

using namespace physics_detail;

namespace physics_detail {

// The layer matrix of the world being stepped, for the filter of compound children: Bullet takes
// a bare function there, which cannot carry its world. Null outside a step, so another Bullet
// world in the process (the benchmark's bare one) is never filtered by ours.
const uint32_t* steppingMatrix = nullptr;

bool childShapesCollide(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex();
    const int lb = b->getUserIndex();
    if (!steppingMatrix || la < 0 || lb < 0) return true;
    return ((steppingMatrix[la] >> lb) & 1u) != 0;
}

namespace {

struct Side {
    bool known = false;
    const BodyRecord* body = nullptr;  // the body it is or rides on
    bool dynamic = false;
    bool trigger = false;
};

Side sideOf(const btCollisionObject* object) {
    switch (object->getUserIndex()) {
        case kBodyTag: {
            const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
            return {true, body, !body->kinematic, false};
        }
        case kColliderTag: {
            const auto* collider = static_cast<const ColliderRecord*>(object->getUserPointer());
            return {true, collider->body, false, collider->trigger};
        }
        default: return {};
    }
}

}  // namespace

ColliderRecord* colliderAt(const btCollisionObject* object, int childIndex) {
    switch (object->getUserIndex()) {
        case kBodyTag: {
            const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
            if (childIndex >= 0 && static_cast<size_t>(childIndex) < body->children.size())
                return body->children[static_cast<size_t>(childIndex)];
            return body->children.size() == 1 ? body->children[0] : nullptr;
        }
        case kColliderTag: return static_cast<ColliderRecord*>(object->getUserPointer());
        default: return nullptr;
    }
}

// Which pairs Bullet may even look at: layers (for a body, the union of its colliders' layers;
// the exact test per collider is childShapesCollide), a trigger needs a body on one side, a
// contact needs a dynamic body on one side, and nothing touches its own body.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Side a = sideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Side b = sideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.known || !b.known) return true;
        if (a.body && a.body == b.body) return false;
        if (a.trigger || b.trigger) return a.body || b.body;
        return a.dynamic || b.dynamic;
    }
};

// Bullet's world with our velocity limits between the solver and the position update.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(PhysicsWorld& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}

protected:
    void integrateTransforms(btScalar timeStep) override {
        owner_.limitVelocities();
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    }

private:
    PhysicsWorld& owner_;
};

RayQuery::RayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers, const BodyRecord* ignore)
    : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers), exclude(ignore) {
    // Bullet's default cast against convex shapes stops up to a few millimetres short; GJK does not.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
}

bool RayQuery::needsCollision(btBroadphaseProxy* proxy) const {
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Side side = sideOf(object);
    if (!side.known) return false;
    if (side.trigger && !hitTriggers) return false;
    if (exclude && side.body == exclude) return false;
    // A lone box is cut exactly here: the GJK cast misses long flat boxes (a runway, 1500 m by
    // 0.2 m) now and then, which dropped a wheel through the surface.
    if (object->getUserIndex() == kColliderTag && object->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const_cast<RayQuery*>(this)->cutBox(*object);
        return false;
    }
    return true;
}

void RayQuery::cutBox(const btCollisionObject& object) {
    auto* collider = static_cast<ColliderRecord*>(object.getUserPointer());
    if (!collider || !((layerMask >> collider->layer) & 1u)) return;
    const auto& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform& pose = object.getWorldTransform();
    const btVector3 from = pose.invXform(m_rayFromWorld);
    const btVector3 to = pose.invXform(m_rayToWorld);
    const btVector3 d = to - from;
    float enter = 0.0f, leave = 1.0f;
    int axis = -1;
    float sign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (from[i] < -half[i] || from[i] > half[i]) return;
            continue;
        }
        float t0 = (-half[i] - from[i]) / d[i];
        float t1 = (half[i] - from[i]) / d[i];
        float s = -1.0f;  // the face the ray enters through: the lower one when it runs up the axis
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return;
    }
    // A ray that starts inside meets no surface, as Bullet's own casts have it.
    if (axis < 0 || enter >= m_closestHitFraction) return;
    btVector3 normal(0, 0, 0);
    normal[axis] = sign;
    m_closestHitFraction = enter;
    m_collisionObject = &object;
    m_hitNormalWorld = pose.getBasis() * normal;
    m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, enter);
    hitCollider = collider;
}

btScalar RayQuery::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    // A compound reports the child it hit as the "triangle" index.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* collider = colliderAt(result.m_collisionObject, child);
    if (!collider || !((layerMask >> collider->layer) & 1u)) return m_closestHitFraction;
    hitCollider = collider;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

int clampLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

}  // namespace physics_detail

namespace {

bool inSubtree(const GameObject& object, const GameObject& root) {
    return &object == &root || object.transform().isChildOf(root.transform());
}

// Deactivated or being destroyed, with its parents: what goes when a body goes.
bool goingAway(const GameObject& object) {
    if (object.isDestroyPending()) return true;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (!t->gameObject().activeSelf()) return true;
    }
    return false;
}

// Bullet keeps a compound child's contact with another shape only while their bounds overlap,
// and drops its points the step they do not, although the points themselves would live on up to
// the breaking threshold. A box, sphere or capsule's bounds are its exact extent, so a body on
// feet pressed onto a face loses a foot the moment the solver lifts it a rounding error clear
// while pushing another foot out: the press then tips it over the remaining foot, and the foot
// comes back as a new contact a step later. Padded by the same threshold the broadphase pads
// whole objects with, the bounds keep a resting child's contact as long as its points live.
void padBounds(btVector3& aabbMin, btVector3& aabbMax) {
    const btVector3 pad(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    aabbMin -= pad;
    aabbMax += pad;
}

template <class Shape>
class PaddedBounds final : public Shape {
public:
    using Shape::Shape;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        Shape::getAabb(t, aabbMin, aabbMax);
        padBounds(aabbMin, aabbMax);
    }
};

// The box has its own class: one derived here carries Bullet's inline getPlane, where an
// optimised build sees the plane unset for an index past the sixth face, and warnings are errors.
class PaddedBox final : public btBoxShape {
public:
    using btBoxShape::btBoxShape;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
        btBoxShape::getAabb(t, aabbMin, aabbMax);
        padBounds(aabbMin, aabbMax);
    }
    void getPlane(btVector3& normal, btVector3& support, int i) const override {
        btVector4 plane(0, 0, 0, 0);
        getPlaneEquation(plane, i);
        normal = btVector3(plane.x(), plane.y(), plane.z());
        support = localGetSupportingVertex(-normal);
    }
};

template <class T>
void removeSwapped(std::vector<std::unique_ptr<T>>& list, T& item) {
    const size_t index = item.listIndex;
    if (index + 1 != list.size()) {
        list[index] = std::move(list.back());
        list[index]->listIndex = index;
    }
    list.pop_back();
}

}  // namespace

namespace {

// Bullet's default pools hold 4,096 contact manifolds and as many pair algorithms, about 4 MB
// that stays resident. A flight keeps a handful of pairs in contact (ten at most over the
// flight scenarios, cargo and crashes included), so a few hundred leave ample room; past them
// Bullet takes more from the heap rather than failing.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             configuration_.get())),
      filter_(std::make_unique<PairFilter>()) {
    world_->setGravity(toBt(gravity_));
    // Static colliders never move, so their bounds are not recomputed every step.
    world_->setForceUpdateAllAabbs(false);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    gCompoundChildShapePairCallback = childShapesCollide;
    gCompoundCompoundChildShapePairCallback = childShapesCollide;
    std::fill(std::begin(layerMatrix_), std::end(layerMatrix_), ~0u);
    samples_.reserve(64);
    pairs_.reserve(64);
    nextPairs_.reserve(64);
    events_.reserve(64);
    contacts_.reserve(64);
    flippedContacts_.reserve(64);
    deliveryScratch_.reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& joint : joints_) {
        if (joint->constraint) world_->removeConstraint(joint->constraint.get());
        joint->component->handle_ = nullptr;
    }
    for (auto& body : bodies_) {
        world_->removeRigidBody(body->body.get());
        body->component->handle_ = nullptr;
    }
    for (auto& collider : colliders_) {
        if (collider->standalone) world_->removeCollisionObject(collider->standalone.get());
        collider->component->handle_ = nullptr;
    }
    for (auto& wheel : wheels_) wheel->component->handle_ = nullptr;
    joints_.clear();
    wheels_.clear();
    layerWatch_.clear();
    colliders_.clear();
    bodies_.clear();
    if (steppingMatrix == layerMatrix_) steppingMatrix = nullptr;
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return *world_; }

// ---------------------------------------------------------------------------------------------
// Poses and shapes.

btTransform PhysicsWorld::objectWorldPose(const GameObject& object) const {
    const Transform& t = object.transform();
    return btTransform(toBt(t.rotation()), toBt(t.position()));
}

btTransform PhysicsWorld::colliderWorldPose(const ColliderRecord& record) const {
    const Transform& t = record.object->transform();
    if (record.kind == ShapeKind::Heightfield) {
        // Bullet centres the grid on its origin, and its height range on the middle of min and max.
        const auto& field = static_cast<const HeightfieldCollider&>(*record.component);
        const auto [low, high] = std::minmax_element(record.heights.begin(), record.heights.end());
        const Vector3 middle{field.size.x * 0.5f, (*low + *high) * 0.5f, field.size.z * 0.5f};
        return btTransform(btQuaternion::getIdentity(), toBt(t.position() + middle));
    }
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(record.component->center)));
}

bool PhysicsWorld::buildShape(ColliderRecord& record) {
    record.shape.reset();
    record.heights.clear();
    record.volume = 0.0f;
    const Collider& component = *record.component;
    const std::string& name = component.name();
    const Vector3 scale = glm::abs(record.object->transform().lossyScale());
    if (const auto* box = dynamic_cast<const BoxCollider*>(&component)) {
        record.kind = ShapeKind::Box;
        const Vector3 half = glm::abs(box->size) * scale * 0.5f;
        const float smallest = std::min({half.x, half.y, half.z});
        if (!(smallest > 0.0f)) {
            Log::error("\"" + name +
                       "\": a BoxCollider needs a size above zero on every axis; it collides with nothing");
            return false;
        }
        auto shape = std::make_unique<PaddedBox>(toBt(half));
        // Bullet's margin sits inside the box; keep it small against thin boxes.
        shape->setMargin(std::min(0.04f, 0.2f * smallest));
        record.shape = std::move(shape);
        record.volume = 8.0f * half.x * half.y * half.z;
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&component)) {
        record.kind = ShapeKind::Sphere;
        const float radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
        if (!(radius > 0.0f)) {
            Log::error("\"" + name + "\": a SphereCollider needs a radius above zero; it collides with nothing");
            return false;
        }
        record.shape = std::make_unique<PaddedBounds<btSphereShape>>(radius);
        record.volume = 4.0f / 3.0f * SIMD_PI * radius * radius * radius;
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&component)) {
        record.kind = ShapeKind::Capsule;
        const int axis = capsule->direction;
        if (axis < 0 || axis > 2) {
            Log::error("\"" + name + "\": a CapsuleCollider's direction is 0, 1 or 2; it collides with nothing");
            return false;
        }
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = capsule->radius * across;
        // Our height is end to end; Bullet's is the straight part between the caps.
        const float straight = std::max(0.0f, capsule->height * scale[axis] - 2.0f * radius);
        if (!(radius > 0.0f)) {
            Log::error("\"" + name + "\": a CapsuleCollider needs a radius above zero; it collides with nothing");
            return false;
        }
        if (axis == 0) record.shape = std::make_unique<PaddedBounds<btCapsuleShapeX>>(radius, straight);
        if (axis == 1) record.shape = std::make_unique<PaddedBounds<btCapsuleShape>>(radius, straight);
        if (axis == 2) record.shape = std::make_unique<PaddedBounds<btCapsuleShapeZ>>(radius, straight);
        record.volume = SIMD_PI * radius * radius * (straight + 4.0f / 3.0f * radius);
    } else if (const auto* field = dynamic_cast<const HeightfieldCollider*>(&component)) {
        record.kind = ShapeKind::Heightfield;
        const int n = field->resolution;
        if (n < 2 || field->heights.size() != static_cast<size_t>(n) * static_cast<size_t>(n) ||
            !(field->size.x > 0.0f) || !(field->size.z > 0.0f)) {
            Log::error("\"" + name +
                       "\": a HeightfieldCollider needs a resolution of at least 2, resolution² heights "
                       "and a size above zero in x and z; it collides with nothing (resolution " +
                       std::to_string(n) + ", " + std::to_string(field->heights.size()) + " heights)");
            return false;
        }
        record.heights = field->heights;
        const auto [low, high] = std::minmax_element(record.heights.begin(), record.heights.end());
        auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, record.heights.data(), *low, *high, 1, false);
        shape->setLocalScaling(
            btVector3(field->size.x / static_cast<float>(n - 1), 1.0f, field->size.z / static_cast<float>(n - 1)));
        record.shape = std::move(shape);
    } else {
        Log::error("\"" + name + "\": " + component.classInfo().name() + " is not a shape the physics knows");
        return false;
    }
    record.shape->setUserIndex(record.layer);
    return true;
}

BodyRecord* PhysicsWorld::nearestBody(const GameObject& object) const {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const auto* body = t->gameObject().getComponent<Rigidbody>();
        if (body && body->handle_) return static_cast<BodyRecord*>(body->handle_);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Colliders.

void PhysicsWorld::addCollider(Collider& component) {
    if (component.handle_) return;
    auto owned = std::make_unique<ColliderRecord>();
    ColliderRecord& record = *owned;
    record.component = &component;
    record.componentId = component.id();
    record.sortKey = (static_cast<uint64_t>(record.componentId.index) << 32) | record.componentId.generation;
    record.object = &component.gameObject();
    record.objectId = record.object->id();
    record.observedLayer = record.object->layer();
    record.layer = clampLayer(record.observedLayer);
    record.trigger = component.isTrigger;
    record.listIndex = colliders_.size();
    colliders_.push_back(std::move(owned));
    layerWatch_.push_back({record.object, record.observedLayer});
    component.handle_ = &record;
    buildShape(record);
    attach(record);
}

void PhysicsWorld::removeCollider(Collider& component) {
    auto* record = static_cast<ColliderRecord*>(component.handle_);
    if (!record) return;
    std::vector<PendingEvent> exits;
    destroyCollider(*record, &exits);
    deliverAll(exits);
}

void PhysicsWorld::refreshCollider(Collider& component) {
    auto* record = static_cast<ColliderRecord*>(component.handle_);
    if (!record) return;
    detach(*record);
    record->trigger = component.isTrigger;
    buildShape(*record);
    attach(*record);
}

void PhysicsWorld::destroyCollider(ColliderRecord& record, std::vector<PendingEvent>* exits) {
    endPairsOf(record, exits);
    detach(record);
    record.component->handle_ = nullptr;
    layerWatch_[record.listIndex] = layerWatch_.back();
    layerWatch_.pop_back();
    removeSwapped(colliders_, record);
}

void PhysicsWorld::attach(ColliderRecord& record) {
    if (!record.shape) return;
    BodyRecord* body = nullptr;
    if (record.kind == ShapeKind::Heightfield) {
        if (nearestBody(*record.object))
            Log::warning("\"" + record.component->name() +
                         "\": terrain is always static; the body above it is ignored");
    } else {
        body = nearestBody(*record.object);
    }
    if (body) record.poseInBodyObject = objectWorldPose(*body->object).inverse() * colliderWorldPose(record);
    if (body && !record.trigger) {
        record.body = body;
        body->children.push_back(&record);
        if (!body->deferRebuild) rebuildBody(*body);
        return;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(record.shape.get());
    object->setUserPointer(&record);
    object->setUserIndex(kColliderTag);
    int flags = record.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (body) {
        // A trigger riding on a body: moved to the body's pose before every step.
        record.body = body;
        record.poseInBody = body->comFrameInverse * record.poseInBodyObject;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setWorldTransform(body->body->getWorldTransform() * record.poseInBody);
        object->forceActivationState(DISABLE_DEACTIVATION);
        body->riders.push_back(&record);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object->setWorldTransform(colliderWorldPose(record));
        object->forceActivationState(ISLAND_SLEEPING);
    }
    object->setCollisionFlags(flags);
    record.standalone = std::move(object);
    world_->addCollisionObject(record.standalone.get(), static_cast<int>(1u << record.layer),
                               static_cast<int>(layerMatrix_[record.layer]));
}

void PhysicsWorld::detach(ColliderRecord& record) {
    BodyRecord* body = record.body;
    record.body = nullptr;
    if (record.standalone) {
        world_->removeCollisionObject(record.standalone.get());
        record.standalone.reset();
        if (body) std::erase(body->riders, &record);
        return;
    }
    if (body) {
        std::erase(body->children, &record);
        record.childIndex = -1;
        if (!body->deferRebuild) rebuildBody(*body);
    }
}

void PhysicsWorld::refilter(ColliderRecord& record) {
    if (record.shape) record.shape->setUserIndex(record.layer);
    wakePartners(record);
    if (record.standalone) {
        world_->removeCollisionObject(record.standalone.get());
        world_->addCollisionObject(record.standalone.get(), static_cast<int>(1u << record.layer),
                                   static_cast<int>(layerMatrix_[record.layer]));
    } else if (record.body) {
        readdBody(*record.body);
    }
}

void PhysicsWorld::wakePartners(const ColliderRecord& record) {
    for (const PairState& pair : pairs_) {
        if (pair.lo != &record && pair.hi != &record) continue;
        const ColliderRecord* other = pair.lo == &record ? pair.hi : pair.lo;
        if (other->body) other->body->body->activate(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Bodies.

void PhysicsWorld::addBody(Rigidbody& component) {
    if (component.handle_) return;
    if (!(component.mass > 0.0f)) {
        Log::error("\"" + component.name() + "\": a Rigidbody's mass must be above zero; it is 1");
        component.mass = 1.0f;
    }
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord& body = *owned;
    body.component = &component;
    body.componentId = component.id();
    body.object = &component.gameObject();
    body.kinematic = component.isKinematic;
    body.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(component.mass, nullptr, body.compound.get(), btVector3(1, 1, 1));
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    body.body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *body.body;
    rb.setUserPointer(&body);
    rb.setUserIndex(kBodyTag);
    rb.setFlags(0);  // no gyroscopic term
    body.listIndex = bodies_.size();
    bodies_.push_back(std::move(owned));
    component.handle_ = &body;

    // Colliders already on this object or below it that are now nearer to this body than to any
    // other move over, in one rebuild.
    body.deferRebuild = true;
    for (auto& collider : colliders_) {
        if (collider->kind == ShapeKind::Heightfield || !inSubtree(*collider->object, *body.object)) continue;
        if (nearestBody(*collider->object) != &body || collider->body == &body) continue;
        detach(*collider);
        attach(*collider);
    }
    body.deferRebuild = false;
    applyConstraints(body, component.constraints);
    rebuildBody(body);
    for (auto& wheel : wheels_) {
        if (inSubtree(*wheel->object, *body.object)) wheel->body = nearestBody(*wheel->object);
    }
    countWheels();
}

void PhysicsWorld::removeBody(Rigidbody& component) {
    auto* record = static_cast<BodyRecord*>(component.handle_);
    if (!record) return;
    BodyRecord& body = *record;
    component.handle_ = nullptr;
    while (!body.joints.empty()) releaseJoint(*body.joints.back());
    world_->removeRigidBody(body.body.get());

    std::vector<ColliderRecord*> members = body.children;
    members.insert(members.end(), body.riders.begin(), body.riders.end());
    body.children.clear();
    body.riders.clear();
    for (ColliderRecord* collider : members) {
        if (collider->standalone) {
            world_->removeCollisionObject(collider->standalone.get());
            collider->standalone.reset();
        }
        collider->body = nullptr;
        collider->childIndex = -1;
    }
    // Colliders that go with the body go now; the others stay, on a parent body or static.
    std::vector<PendingEvent> exits;
    for (ColliderRecord* collider : members) {
        if (goingAway(*collider->object)) {
            destroyCollider(*collider, &exits);
        } else {
            attach(*collider);
        }
    }
    for (auto& wheel : wheels_) {
        if (wheel->body == &body) wheel->body = nearestBody(*wheel->object);
    }
    removeSwapped(bodies_, body);
    countWheels();
    deliverAll(exits);
}

void PhysicsWorld::computeMassFrame(BodyRecord& body, btVector3& inertia) {
    const float mass = body.component->mass;
    float totalVolume = 0.0f;
    for (const ColliderRecord* child : body.children) totalVolume += child->volume;
    btVector3 com = body.centerOfMassSet ? toBt(body.centerOfMass) : btVector3(0, 0, 0);
    btMatrix3x3 principal = btMatrix3x3::getIdentity();
    if (body.children.empty() || !(totalVolume > 0.0f)) {
        // No shape to go by: the inertia of a solid ball half a metre across.
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else {
        if (!body.centerOfMassSet) {
            com.setZero();
            for (const ColliderRecord* child : body.children)
                com += child->poseInBodyObject.getOrigin() * (child->volume / totalVolume);
        }
        // Each collider's share of the mass goes by its volume; its inertia is turned into the
        // object's axes and moved to the centre of mass (parallel axes), then the sum is
        // diagonalised: Bullet wants a diagonal tensor in the body frame.
        btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
        for (const ColliderRecord* child : body.children) {
            const float share = mass * child->volume / totalVolume;
            btVector3 local;
            child->shape->calculateLocalInertia(share, local);
            const btMatrix3x3& r = child->poseInBodyObject.getBasis();
            tensor += r.scaled(local) * r.transpose();
            const btVector3 d = child->poseInBodyObject.getOrigin() - com;
            const float d2 = d.length2();
            tensor += btMatrix3x3(share * (d2 - d.x() * d.x()), -share * d.x() * d.y(), -share * d.x() * d.z(),
                                  -share * d.y() * d.x(), share * (d2 - d.y() * d.y()), -share * d.y() * d.z(),
                                  -share * d.z() * d.x(), -share * d.z() * d.y(), share * (d2 - d.z() * d.z()));
        }
        tensor.diagonalize(principal, 1e-5f, 20);
        inertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
        const float floor = 1e-6f * std::max({inertia.x(), inertia.y(), inertia.z(), 1e-6f});
        inertia.setMax(btVector3(floor, floor, floor));
    }
    body.centerOfMass = fromBt(com);
    body.comFrame = btTransform(principal, com);
    body.comFrameInverse = body.comFrame.inverse();
}

void PhysicsWorld::applyMassProperties(BodyRecord& body, const btVector3& inertia) {
    btRigidBody& rb = *body.body;
    if (body.kinematic) {
        rb.setMassProps(0.0f, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
        rb.setMassProps(body.component->mass, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    applyGravity(body);
}

void PhysicsWorld::applyGravity(BodyRecord& body) {
    btRigidBody& rb = *body.body;
    // Bullet keeps gravity as a force (acceleration times mass), so it follows every mass change.
    if (body.component->useGravity) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(toBt(gravity_));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::applyConstraints(BodyRecord& body, uint32_t constraints) {
    auto free = [constraints](uint32_t bit) { return (constraints & bit) ? 0.0f : 1.0f; };
    body.body->setLinearFactor(btVector3(free(FreezePositionX), free(FreezePositionY), free(FreezePositionZ)));
    body.body->setAngularFactor(btVector3(free(FreezeRotationX), free(FreezeRotationY), free(FreezeRotationZ)));
    body.constrained = (constraints & FreezeAll) != 0;
}

void PhysicsWorld::rebuildBody(BodyRecord& body) {
    btRigidBody& rb = *body.body;
    const btVector3 velocity = rb.getLinearVelocity();
    const btVector3 spin = rb.getAngularVelocity();
    if (rb.isInWorld()) world_->removeRigidBody(&rb);

    btVector3 inertia;
    computeMassFrame(body, inertia);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.children.size()));
    for (size_t i = 0; i < body.children.size(); ++i) {
        ColliderRecord& child = *body.children[i];
        child.childIndex = static_cast<int>(i);
        compound->addChildShape(body.comFrameInverse * child.poseInBodyObject, child.shape.get());
    }
    rb.setCollisionShape(compound.get());
    body.compound = std::move(compound);
    applyMassProperties(body, inertia);

    const Transform& t = body.object->transform();
    body.knownPosition = t.position();
    body.knownRotation = t.rotation();
    rb.setCenterOfMassTransform(objectWorldPose(*body.object) * body.comFrame);
    if (!body.kinematic) {
        rb.setLinearVelocity(velocity);
        rb.setAngularVelocity(spin);
    }
    for (ColliderRecord* rider : body.riders) {
        rider->poseInBody = body.comFrameInverse * rider->poseInBodyObject;
        rider->standalone->setWorldTransform(rb.getWorldTransform() * rider->poseInBody);
    }
    readdBody(body);
    for (JointRecord* joint : body.joints) rebuildJoint(*joint);
    aabbsStale_ = true;
}

// Puts the body (back) into Bullet with the filter of its colliders' layers; Bullet drops its
// pairs, so the broadphase looks at them again with the new filter.
void PhysicsWorld::readdBody(BodyRecord& body) {
    btRigidBody& rb = *body.body;
    uint32_t group = 0, mask = 0;
    for (const ColliderRecord* child : body.children) {
        group |= 1u << child->layer;
        mask |= layerMatrix_[child->layer];
    }
    if (body.children.empty()) {
        const int layer = clampLayer(body.object->layer());
        group = 1u << layer;
        mask = layerMatrix_[layer];
    }
    if (rb.isInWorld()) world_->removeRigidBody(&rb);
    world_->addRigidBody(&rb, static_cast<int>(group), static_cast<int>(mask));
    applyGravity(body);
    rb.activate(true);
}

void PhysicsWorld::setMass(BodyRecord& body) {
    btVector3 inertia;
    computeMassFrame(body, inertia);  // the frame stays: only the mass scales
    if (!body.kinematic) {
        body.body->setMassProps(body.component->mass, inertia);
        body.body->updateInertiaTensor();
        applyGravity(body);
        body.body->activate(true);
    }
}

void PhysicsWorld::setKinematic(BodyRecord& body, bool kinematic) {
    if (body.kinematic == kinematic) return;
    body.kinematic = kinematic;
    rebuildBody(body);
}

void PhysicsWorld::setUseGravity(BodyRecord& body) {
    applyGravity(body);
    body.body->activate(true);
}

void PhysicsWorld::setConstraints(BodyRecord& body, uint32_t constraints) {
    applyConstraints(body, constraints);
    body.body->activate(true);
}

void PhysicsWorld::setCenterOfMass(BodyRecord& body, const Vector3& local) {
    body.centerOfMassSet = true;
    body.centerOfMass = local;
    rebuildBody(body);
}

Vector3 PhysicsWorld::bodyObjectPosition(const BodyRecord& body) const {
    return fromBt((body.body->getWorldTransform() * body.comFrameInverse).getOrigin());
}

Quaternion PhysicsWorld::bodyObjectRotation(const BodyRecord& body) const {
    return fromBt((body.body->getWorldTransform() * body.comFrameInverse).getRotation());
}

void PhysicsWorld::addForce(BodyRecord& body, const Vector3& force, ForceMode mode) {
    if (body.kinematic) return;
    btRigidBody& rb = *body.body;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(f); break;
        case ForceMode::Acceleration: rb.applyCentralForce(f * body.component->mass); break;
        case ForceMode::Impulse: body.impulse += f; break;
        case ForceMode::VelocityChange: body.velocityChange += f; break;
    }
    body.hasKick = body.hasKick || mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (!f.isZero()) rb.activate();
}

void PhysicsWorld::addTorque(BodyRecord& body, const Vector3& torque, ForceMode mode) {
    if (body.kinematic) return;
    btRigidBody& rb = *body.body;
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: rb.applyTorque(t); break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: I * a in world axes.
            const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
            const btVector3 inverse = rb.getInvInertiaDiagLocal();
            btVector3 local = basis.transpose() * t;
            for (int i = 0; i < 3; ++i) local[i] = inverse[i] > 0 ? local[i] / inverse[i] : 0.0f;
            rb.applyTorque(basis * local);
            break;
        }
        case ForceMode::Impulse: body.angularImpulse += t; break;
        case ForceMode::VelocityChange: body.angularVelocityChange += t; break;
    }
    body.hasKick = body.hasKick || mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (!t.isZero()) rb.activate();
}

void PhysicsWorld::addForceAtPosition(BodyRecord& body, const Vector3& force, const Vector3& position, ForceMode mode) {
    if (body.kinematic) return;
    btRigidBody& rb = *body.body;
    const btVector3 f = toBt(force);
    const btVector3 arm = toBt(position) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(f, arm); break;
        case ForceMode::Acceleration: rb.applyForce(f * body.component->mass, arm); break;
        case ForceMode::Impulse:
            body.impulse += f;
            body.angularImpulse += arm.cross(f);
            break;
        case ForceMode::VelocityChange:
            body.impulse += f * body.component->mass;
            body.angularImpulse += arm.cross(f * body.component->mass);
            break;
    }
    body.hasKick = body.hasKick || mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    if (!f.isZero()) rb.activate();
}

// ---------------------------------------------------------------------------------------------
// World settings and queries.

void PhysicsWorld::setGravity(const Vector3& g) {
    gravity_ = g;
    world_->setGravity(toBt(g));
    for (auto& body : bodies_) {
        applyGravity(*body);
        body->body->activate(true);
    }
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
    return ((layerMatrix_[layerA] >> layerB) & 1u) != 0;
}

void PhysicsWorld::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
        Log::error("ignoreLayerCollision: layers are 0 to 31, not " + std::to_string(layerA) + " and " +
                   std::to_string(layerB));
        return;
    }
    if (layersCollide(layerA, layerB) == !ignore) return;
    if (ignore) {
        layerMatrix_[layerA] &= ~(1u << layerB);
        layerMatrix_[layerB] &= ~(1u << layerA);
    } else {
        layerMatrix_[layerA] |= 1u << layerB;
        layerMatrix_[layerB] |= 1u << layerA;
    }
    for (auto& collider : colliders_) {
        if (collider->layer == layerA || collider->layer == layerB) refilter(*collider);
    }
    for (auto& body : bodies_) {
        const int layer = clampLayer(body->object->layer());
        if (body->children.empty() && (layer == layerA || layer == layerB)) readdBody(*body);
    }
}

void PhysicsWorld::ensureAabbs() {
    // Bullet brings bounds up to date at the start of a step; queries between steps need them
    // where the bodies are now.
    if (!aabbsStale_) return;
    world_->updateAabbs();
    aabbsStale_ = false;
}

bool PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    // An endless ray is 10 km: far past any island, short enough for millimetre hit points.
    const float reach = std::min(maxDistance, 10000.0f);
    ensureAabbs();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction / length * reach);
    RayQuery query(from, to, layerMask, hitTriggers, nullptr);
    world_->rayTest(from, to, query);
    if (!query.hasHit() || !query.hitCollider) return false;
    hit.point = fromBt(query.m_hitPointWorld);
    hit.normal = glm::normalize(fromBt(query.m_hitNormalWorld));
    hit.distance = query.m_closestHitFraction * reach;
    hit.collider = query.hitCollider->component;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The step.

void PhysicsWorld::step(float dt) {
    pollLayers();
    syncBodiesFromTransforms();
    applyWheels(dt);
    applyDrag(dt);
    steppingMatrix = layerMatrix_;
    world_->stepSimulation(dt, 0);
    steppingMatrix = nullptr;
    aabbsStale_ = true;
    syncTransformsFromBodies();
    gatherContacts();
    checkJoints();
    deliverEvents();
}

void PhysicsWorld::pollLayers() {
    for (size_t i = 0; i < layerWatch_.size(); ++i) {
        LayerWatch& watch = layerWatch_[i];
        const int layer = watch.object->layer();
        if (layer == watch.layer) continue;
        watch.layer = layer;
        ColliderRecord& collider = *colliders_[i];
        collider.observedLayer = layer;
        collider.layer = clampLayer(layer);
        refilter(collider);
    }
}

void PhysicsWorld::syncBodiesFromTransforms() {
    for (auto& owned : bodies_) {
        BodyRecord& body = *owned;
        btRigidBody& rb = *body.body;
        Transform& t = body.object->transform();
        Vector3 position = t.position();
        Quaternion rotation = t.rotation();
        bool moved = position != body.knownPosition || rotation != body.knownRotation;
        if (body.hasMove || body.hasTurn) {
            if (body.hasMove) t.setPosition(body.movePosition);
            if (body.hasTurn) t.setRotation(body.moveRotation);
            body.hasMove = body.hasTurn = false;
            position = t.position();
            rotation = t.rotation();
            moved = true;
        }
        if (moved) {
            const btTransform pose = btTransform(toBt(rotation), toBt(position)) * body.comFrame;
            if (body.kinematic) {
                // Only the world transform: Bullet derives the kinematic velocity from the move.
                rb.setWorldTransform(pose);
            } else {
                rb.setCenterOfMassTransform(pose);
                rb.activate(true);
            }
            body.knownPosition = position;
            body.knownRotation = rotation;
            aabbsStale_ = true;
        }
        for (ColliderRecord* rider : body.riders)
            rider->standalone->setWorldTransform(rb.getWorldTransform() * rider->poseInBody);
    }
}

void PhysicsWorld::applyDrag(float dt) {
    for (auto& owned : bodies_) {
        BodyRecord& body = *owned;
        btRigidBody& rb = *body.body;
        if (body.kinematic) continue;
        if (!rb.isActive()) {
            body.stepStartVelocity = Vector3(0.0f);
            continue;
        }
        const float drag = body.component->drag;
        const float angularDrag = body.component->angularDrag;
        if (drag != 0.0f) rb.setLinearVelocity(rb.getLinearVelocity() * std::max(0.0f, 1.0f - drag * dt));
        if (angularDrag != 0.0f)
            rb.setAngularVelocity(rb.getAngularVelocity() * std::max(0.0f, 1.0f - angularDrag * dt));
        if (body.hasKick) {
            rb.applyCentralImpulse(body.impulse);
            rb.applyTorqueImpulse(body.angularImpulse);
            rb.setLinearVelocity(rb.getLinearVelocity() + body.velocityChange * rb.getLinearFactor());
            rb.setAngularVelocity(rb.getAngularVelocity() + body.angularVelocityChange * rb.getAngularFactor());
            body.impulse.setZero();
            body.angularImpulse.setZero();
            body.velocityChange.setZero();
            body.angularVelocityChange.setZero();
            body.hasKick = false;
        }
        body.stepStartVelocity = fromBt(rb.getLinearVelocity());
    }
}

void PhysicsWorld::limitVelocities() {
    for (auto& owned : bodies_) {
        BodyRecord& body = *owned;
        btRigidBody& rb = *body.body;
        if (body.kinematic || !rb.isActive()) continue;
        btVector3 spin = rb.getAngularVelocity();
        const float cap = body.component->maxAngularVelocity;
        const float speed2 = spin.length2();
        if (cap >= 0.0f && speed2 > cap * cap) spin *= cap / std::sqrt(speed2);
        if (body.constrained) {
            spin *= rb.getAngularFactor();
            rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
        }
        rb.setAngularVelocity(spin);
    }
}

void PhysicsWorld::syncTransformsFromBodies() {
    for (auto& owned : bodies_) {
        BodyRecord& body = *owned;
        btRigidBody& rb = *body.body;
        if (body.kinematic) {
            body.stepStartVelocity = fromBt(rb.getLinearVelocity());
            continue;
        }
        // A body that fell asleep in this step still moved in it.
        const bool active = rb.isActive();
        if (!active && !body.wasActive) continue;
        body.wasActive = active;
        const btTransform pose = rb.getWorldTransform() * body.comFrameInverse;
        Transform& t = body.object->transform();
        t.setPosition(fromBt(pose.getOrigin()));
        t.setRotation(fromBt(pose.getRotation()));
        body.knownPosition = t.position();
        body.knownRotation = t.rotation();
    }
}

// The engine's accessors live here, with the facility they make.
PhysicsWorld& Engine::physics() {
    if (!physics_) {
        auto world = std::make_unique<PhysicsWorld>();
        addFixedStepper(world.get());
        physics_ = std::move(world);
    }
    return static_cast<PhysicsWorld&>(*physics_);
}

PhysicsWorld* Engine::physicsIfCreated() const { return static_cast<PhysicsWorld*>(physics_.get()); }

}  // namespace platform
