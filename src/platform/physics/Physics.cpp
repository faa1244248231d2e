// The physics components: thin fronts on the physics world, and their designer fields.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/content/Fields.h"
#include "platform/core/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using physics_detail::BodyRecord;
using physics_detail::ColliderRecord;

namespace {

// Serves both the lookup and the list of known names in the error message, so an entry added here
// is accepted and reported alike. The array length in the type has to grow with it.
constexpr std::array<std::pair<std::string_view, uint32_t>, 10> kConstraintNames{{
    {"None", ConstraintNone},
    {"FreezePositionX", FreezePositionX},
    {"FreezePositionY", FreezePositionY},
    {"FreezePositionZ", FreezePositionZ},
    {"FreezeRotationX", FreezeRotationX},
    {"FreezeRotationY", FreezeRotationY},
    {"FreezeRotationZ", FreezeRotationZ},
    {"FreezePosition", FreezePosition},
    {"FreezeRotation", FreezeRotation},
    {"FreezeAll", FreezeAll},
}};

// The physics world if there is one; components never make it just to take themselves out.
PhysicsWorld* existingWorld() { return Engine::exists() ? Engine::current().physicsIfCreated() : nullptr; }
// For components entering the world, which need one to enter. Null only when there is no engine.
PhysicsWorld* worldForAdding() { return Engine::exists() ? &Engine::current().physics() : nullptr; }

}  // namespace

// Reads constraints written as an integer mask, one name or a list of names, and ends with a
// single mask plus a flag saying that content gave one.
template <>
struct FieldCodec<RigidbodyConstraintsField> {
    static void read(ContentValue v, RigidbodyConstraintsField* out, LoadContext& c) {
        uint32_t bits = 0;
        // Names are matched exactly, case included. Each is ORed into the mask, so repeated or
        // overlapping names do no harm and the order is irrelevant.
        auto readName = [&](ContentValue item) {
            if (!item.isString()) detail::wrongType(c, "a constraint name", item);
            const std::string name = item.asString();
            const auto it = std::find_if(kConstraintNames.begin(), kConstraintNames.end(),
                                         [&](const auto& entry) { return entry.first == name; });
            if (it == kConstraintNames.end()) {
                std::string known;
                for (const auto& entry : kConstraintNames)
                    known += (known.empty() ? "" : ", ") + std::string(entry.first);
                c.fail("unknown constraint \"" + name + "\" (one of: " + known + ")");
            }
            bits |= it->second;
        };
        // The integer form skips the name table, so it is checked against FreezeAll; a bit outside
        // that mask fails the load.
        if (v.isInteger()) {
            FieldCodec<uint32_t>::read(v, &bits, c);
            if (bits & ~static_cast<uint32_t>(FreezeAll))
                c.fail("the constraint bits " + std::to_string(bits) + " name no constraint");
        } else if (v.isString()) {
            readName(v);
        } else if (v.isArray()) {
            // The item's index is appended to the pointer while it is read, so an error in the
            // second name points at ".../1". The list's own pointer is put back afterwards for
            // whatever is read next.
            const std::string base = c.pointer;
            for (size_t i = 0; i < v.size(); ++i) {
                c.pointer = base + "/" + std::to_string(i);
                readName(v[i]);
            }
            c.pointer = base;
        } else {
            detail::wrongType(c, "a list of constraint names", v);
        }
        // The flag is true even for a mask of 0, so an explicit "None" differs from a field left
        // out. With a null `out` the value is only validated.
        if (out) *out = {true, bits};
    }
};

// ---------------------------------------------------------------------------------------------
// Designer fields, by their C++ names.

void Collider::reflect(ClassBuilder<Collider>& b) {
    b.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

void BoxCollider::reflect(ClassBuilder<BoxCollider>& b) { b.inherit<Collider>().field("size", &BoxCollider::size); }

void SphereCollider::reflect(ClassBuilder<SphereCollider>& b) {
    b.inherit<Collider>().field("radius", &SphereCollider::radius);
}

void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& b) {
    b.inherit<Collider>().field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
    b.field("direction", &CapsuleCollider::direction);
}

void HeightfieldCollider::reflect(ClassBuilder<HeightfieldCollider>& b) {
    b.inherit<Collider>().field("resolution", &HeightfieldCollider::resolution);
    b.field("size", &HeightfieldCollider::size).field("heights", &HeightfieldCollider::heights);
}

void Rigidbody::reflect(ClassBuilder<Rigidbody>& b) {
    b.field("mass", &Rigidbody::mass).field("drag", &Rigidbody::drag).field("angularDrag", &Rigidbody::angularDrag);
    b.field("useGravity", &Rigidbody::useGravity).field("isKinematic", &Rigidbody::isKinematic);
    // Bound to the holding field, not to `constraints` itself; awake() copies it over when content
    // gave a value.
    b.field("constraints", &Rigidbody::constraintsFromContent_);
    b.field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
}

void FixedJoint::reflect(ClassBuilder<FixedJoint>& b) {
    b.field("connectedBody", &FixedJoint::connectedBody).field("breakForce", &FixedJoint::breakForce);
    b.field("breakTorque", &FixedJoint::breakTorque);
}

void WheelCollider::reflect(ClassBuilder<WheelCollider>& b) {
    b.field("radius", &WheelCollider::radius).field("suspensionDistance", &WheelCollider::suspensionDistance);
    b.field("suspensionSpring", &WheelCollider::suspensionSpring);
    b.field("suspensionDamper", &WheelCollider::suspensionDamper);
    b.field("forwardStiffness", &WheelCollider::forwardStiffness);
    b.field("sidewaysStiffness", &WheelCollider::sidewaysStiffness).field("center", &WheelCollider::center);
    b.field("motorTorque", &WheelCollider::motorTorque).field("brakeTorque", &WheelCollider::brakeTorque);
    b.field("steerAngle", &WheelCollider::steerAngle);
}

// ---------------------------------------------------------------------------------------------
// Colliders.

Rigidbody* Collider::attachedRigidbody() const {
    // Null when the collider has no record in the world, and also when its record belongs to no
    // body.
    const auto* record = static_cast<const ColliderRecord*>(handle_);
    return record && record->body ? record->body->component : nullptr;
}

void Collider::onEnable() {
    if (PhysicsWorld* world = worldForAdding()) world->addCollider(*this);
}

// Does nothing once the engine or its world is gone, so teardown order does not matter here.
void Collider::onDisable() {
    if (PhysicsWorld* world = existingWorld()) world->removeCollider(*this);
}

void Collider::onDestroy() { onDisable(); }

// Passes the collider to the world again after its shape fields have changed. Without a world
// there is nothing to refresh.
void Collider::refreshShape() {
    if (PhysicsWorld* world = existingWorld()) world->refreshCollider(*this);
}

// Samples the height grid under a world point. The object's position is the corner with the lowest
// x and z, and its y is added to the sample; rotation and scale do not enter.
float HeightfieldCollider::heightAt(float worldX, float worldZ) const {
    const Vector3 origin = transform().position();
    const int n = resolution;
    // A grid too small, a height count other than resolution squared or an empty size gives the
    // object's own height. The negated comparisons also catch NaN sizes.
    if (n < 2 || heights.size() != static_cast<size_t>(n) * static_cast<size_t>(n) || !(size.x > 0.0f) ||
        !(size.z > 0.0f))
        return origin.y;
    const float last = static_cast<float>(n - 1);
    // World distance becomes grid steps: with 5 samples over a size of 8, a point 3 along x lands
    // at 3 / 8 * 4 = 1.5. Points outside the field are clamped to its border.
    const float gx = std::clamp((worldX - origin.x) / size.x * last, 0.0f, last);
    const float gz = std::clamp((worldZ - origin.z) / size.z * last, 0.0f, last);
    // Capped at the last cell so that ix + 1 stays in the grid. On the far edge of 5 samples gx is
    // 4, which gives ix 3 and fx 1 rather than a read past the row.
    const int ix = std::min(static_cast<int>(gx), n - 2);
    const int iz = std::min(static_cast<int>(gz), n - 2);
    const float fx = gx - static_cast<float>(ix);
    const float fz = gz - static_cast<float>(iz);
    auto at = [&](int x, int z) {
        // Samples are stored row by row, x running fastest within each z.
        return heights[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)];
    };
    // Each triangle is interpolated from its own right-angled corner. For h00 0, h10 1, h01 2, h11
    // 5 and fx = fz = 0.75, the sum 1.5 picks the far one: 5 + 0.25 * (2 - 5) + 0.25 * (1 - 5) =
    // 3.25.
    const float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
    // The cell's two triangles meet on the diagonal from (x+1, z) to (x, z+1), as Bullet's do.
    const float h = fx + fz <= 1.0f ? h00 + fx * (h10 - h00) + fz * (h01 - h00)
                                    : h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
    return origin.y + h;
}

// ---------------------------------------------------------------------------------------------
// Rigidbody.

namespace {
// A null handle means the Rigidbody has no body in the world. The methods below test for that
// before using existingWorld() unchecked, so a handle must never outlive the world.
BodyRecord* recordOf(void* handle) { return static_cast<BodyRecord*>(handle); }
}  // namespace

void Rigidbody::awake() {
    // Copied only when content gave a value, so a mask already set from code is not wiped by an
    // absent field.
    if (constraintsFromContent_.given) constraints = constraintsFromContent_.bits;
}

void Rigidbody::onEnable() {
    if (PhysicsWorld* world = worldForAdding()) world->addBody(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsWorld* world = existingWorld()) world->removeBody(*this);
}

void Rigidbody::onDestroy() { onDisable(); }

void Rigidbody::setMass(float value) {
    // Written as a negation so that NaN is refused along with zero and negative masses; infinity
    // needs the second test.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Log::error("\"" + name() + "\": a Rigidbody's mass must be above zero; it stays " + std::to_string(mass));
        return;
    }
    // Stored before the world is told, because the call below passes the record and not the
    // number.
    mass = value;
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->setMass(*body);
}

void Rigidbody::setUseGravity(bool value) {
    useGravity = value;
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->setUseGravity(*body);
}

void Rigidbody::setKinematic(bool value) {
    isKinematic = value;
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->setKinematic(*body, value);
}

void Rigidbody::setConstraints(uint32_t value) {
    // Bits outside FreezeAll are dropped silently here, while the content reader rejects them.
    constraints = value & FreezeAll;
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->setConstraints(*body, constraints);
}

Vector3 Rigidbody::velocity() const {
    const BodyRecord* body = recordOf(handle_);
    return body ? physics_detail::fromBt(body->body->getLinearVelocity()) : Vector3(0.0f);
}

void Rigidbody::setVelocity(const Vector3& value) {
    BodyRecord* body = recordOf(handle_);
    // A kinematic body is driven by moves, not velocity, so the call is ignored for it, as it is
    // without a body.
    if (!body || body->kinematic) return;
    body->body->setLinearVelocity(physics_detail::toBt(value));
    // Bullet does not simulate a sleeping body, so without this the new velocity would wait until
    // something else woke it.
    body->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    const BodyRecord* body = recordOf(handle_);
    return body ? physics_detail::fromBt(body->body->getAngularVelocity()) : Vector3(0.0f);
}

Vector3 Rigidbody::inertiaTensor() const {
    const BodyRecord* body = recordOf(handle_);
    if (!body) return Vector3(0.0f);
    const btVector3 inverse = body->body->getInvInertiaDiagLocal();
    // Bullet keeps the inverse inertia: 0.5 there reads as 2 here. A zero inverse means the axis
    // cannot be turned, and it is reported as 0 instead of dividing by zero.
    auto invert = [](float v) { return v > 0.0f ? 1.0f / v : 0.0f; };
    return {invert(inverse.x()), invert(inverse.y()), invert(inverse.z())};
}

void Rigidbody::setAngularVelocity(const Vector3& value) {
    BodyRecord* body = recordOf(handle_);
    if (!body || body->kinematic) return;
    body->body->setAngularVelocity(physics_detail::toBt(value));
    body->body->activate(true);
}

Vector3 Rigidbody::centerOfMass() const {
    const BodyRecord* body = recordOf(handle_);
    return body ? body->centerOfMass : Vector3(0.0f);
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->setCenterOfMass(*body, local);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    const BodyRecord* body = recordOf(handle_);
    // Bullet places a body's origin at its centre of mass, so this is a direct read. Without a
    // body the object's position stands in for it.
    return body ? physics_detail::fromBt(body->body->getCenterOfMassPosition()) : transform().position();
}

Vector3 Rigidbody::position() const {
    const BodyRecord* body = recordOf(handle_);
    // The Bullet body sits at the centre of mass, which may be away from the object's origin, so
    // the world converts it back.
    return body ? existingWorld()->bodyObjectPosition(*body) : transform().position();
}

Quaternion Rigidbody::rotation() const {
    const BodyRecord* body = recordOf(handle_);
    return body ? existingWorld()->bodyObjectRotation(*body) : transform().rotation();
}

// With a body the target is only noted in its record, and the transform is not touched here; a
// second call before the world takes it replaces the first. Without a body the transform moves at
// once.
void Rigidbody::movePosition(const Vector3& value) {
    BodyRecord* body = recordOf(handle_);
    if (!body) {
        transform().setPosition(value);
        return;
    }
    body->hasMove = true;
    body->movePosition = value;
}

void Rigidbody::moveRotation(const Quaternion& value) {
    BodyRecord* body = recordOf(handle_);
    if (!body) {
        transform().setRotation(value);
        return;
    }
    // Separate from hasMove, so a turn can be requested without a move and the other way round.
    body->hasTurn = true;
    body->moveRotation = value;
}

// Without a body the force is dropped, not saved for later.
void Rigidbody::addForce(const Vector3& force, ForceMode mode) {
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->addForce(*body, force, mode);
}

// Turns the force from the body's axes into world axes using its present rotation. For a body
// turned 90 degrees about y, a local (0, 0, 10) pushes along world (10, 0, 0).
void Rigidbody::addRelativeForce(const Vector3& force, ForceMode mode) { addForce(rotation() * force, mode); }

void Rigidbody::addTorque(const Vector3& torque, ForceMode mode) {
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->addTorque(*body, torque, mode);
}

void Rigidbody::addRelativeTorque(const Vector3& torque, ForceMode mode) { addTorque(rotation() * torque, mode); }

void Rigidbody::addForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (BodyRecord* body = recordOf(handle_)) existingWorld()->addForceAtPosition(*body, force, position, mode);
}

void Rigidbody::wakeUp() {
    if (BodyRecord* body = recordOf(handle_)) body->body->activate(true);
}

// ---------------------------------------------------------------------------------------------
// Joints and wheels.

void FixedJoint::start() {
    // From here on onEnable() may add the joint itself; the first add is made below, once the
    // references are in place.
    started_ = true;
    if (PhysicsWorld* world = worldForAdding()) world->addJoint(*this);
}

void FixedJoint::onEnable() {
    // Before the first start the references may not be set yet.
    if (!started_) return;
    if (PhysicsWorld* world = worldForAdding()) world->addJoint(*this);
}

void FixedJoint::onDisable() {
    if (PhysicsWorld* world = existingWorld()) world->removeJoint(*this);
}

// Repeats the removal, so the world can be asked twice for the same joint when it was disabled
// first.
void FixedJoint::onDestroy() { onDisable(); }

// Without a world no joint can carry a load, so the reading is zero.
Vector3 FixedJoint::currentForce() const {
    const PhysicsWorld* world = existingWorld();
    return world ? world->jointForce(*this) : Vector3(0.0f);
}

Vector3 FixedJoint::currentTorque() const {
    const PhysicsWorld* world = existingWorld();
    return world ? world->jointTorque(*this) : Vector3(0.0f);
}

// Enters the world as soon as it is enabled, without waiting for start() as FixedJoint does.
void WheelCollider::onEnable() {
    if (PhysicsWorld* world = worldForAdding()) world->addWheel(*this);
}

void WheelCollider::onDisable() {
    if (PhysicsWorld* world = existingWorld()) world->removeWheel(*this);
}

// ---------------------------------------------------------------------------------------------
// The world's settings.

Vector3 Physics::gravity() {
    // Asks for the world through physics(), not existingWorld(), so the answer comes from it
    // whenever an engine exists. The constant is used only without one.
    return Engine::exists() ? Engine::current().physics().gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(const Vector3& g) {
    // Without an engine the value is dropped and is not applied to one made later.
    if (Engine::exists()) Engine::current().physics().setGravity(g);
}

void Physics::ignoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (Engine::exists()) Engine::current().physics().ignoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::getIgnoreLayerCollision(int layerA, int layerB) {
    // The world answers whether the layers collide, hence the negation. Without an engine no pair
    // counts as ignored.
    return Engine::exists() && !Engine::current().physics().layersCollide(layerA, layerB);
}

bool Physics::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
    // A query does not create the world: if there is none, there is nothing to hit, and `hit` is
    // left as the caller passed it.
    PhysicsWorld* world = existingWorld();
    return world && world->raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

}  // namespace platform
