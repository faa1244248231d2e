// Wheels: a ray per wheel from its body, a spring and damper along it, and friction at the
// contact limited by the load (the model is written out in Physics.h).
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using namespace physics_detail;

namespace {
// Part of the slip a wheel takes away per step, sideways and when braking. All of it would make
// the wheels of a body overshoot each other through its turning.
constexpr float kSlipGain = 0.5f;
}  // namespace

void PhysicsWorld::addWheel(WheelCollider& component) {
    if (component.handle_) return;
    auto owned = std::make_unique<WheelRecord>();
    WheelRecord& wheel = *owned;
    wheel.component = &component;
    wheel.componentId = component.id();
    wheel.object = &component.gameObject();
    wheel.body = nearestBody(*wheel.object);
    wheel.listIndex = wheels_.size();
    wheels_.push_back(std::move(owned));
    component.handle_ = &wheel;
    countWheels();
}

void PhysicsWorld::removeWheel(WheelCollider& component) {
    auto* wheel = static_cast<WheelRecord*>(component.handle_);
    if (!wheel) return;
    component.handle_ = nullptr;
    component.grounded_ = false;
    const size_t index = wheel->listIndex;
    if (index + 1 != wheels_.size()) {
        wheels_[index] = std::move(wheels_.back());
        wheels_[index]->listIndex = index;
    }
    wheels_.pop_back();
    countWheels();
}

void PhysicsWorld::countWheels() {
    for (auto& body : bodies_) body->wheelCount = 0;
    for (auto& wheel : wheels_) {
        if (wheel->body) ++wheel->body->wheelCount;
    }
}

void PhysicsWorld::applyWheels(float dt) {
    if (wheels_.empty()) return;
    ensureAabbs();
    for (auto& owned : wheels_) {
        WheelRecord& wheel = *owned;
        WheelCollider& c = *wheel.component;
        BodyRecord* body = wheel.body;
        const float reach = c.suspensionDistance + c.radius;
        if (!body || body->kinematic || !(reach > 0.0f) || !(c.radius > 0.0f)) {
            c.grounded_ = false;
            continue;
        }
        btRigidBody& rb = *body->body;
        const Transform& t = wheel.object->transform();
        const Quaternion rotation = t.rotation();
        const Vector3 up = rotation * math::up;
        const Vector3 anchor = t.transformPoint(c.center);
        const btVector3 from = toBt(anchor);
        const btVector3 to = toBt(anchor - up * reach);
        RayQuery ray(from, to, layerMatrix_[clampLayer(wheel.object->layer())], false, body);
        bullet().rayTest(from, to, ray);
        if (!ray.hasHit() || !ray.hitCollider) {
            c.grounded_ = false;
            if (c.brakeTorque > 0.0f) c.rpm_ = 0.0f;
            continue;
        }
        const float compression = reach * (1.0f - ray.m_closestHitFraction);
        const Vector3 normal = glm::normalize(fromBt(ray.m_hitNormalWorld));
        const btVector3 contact = ray.m_hitPointWorld;
        const btVector3 arm = contact - rb.getCenterOfMassPosition();
        const Vector3 velocity = fromBt(rb.getVelocityInLocalPoint(arm));

        const float load =
            std::max(0.0f, c.suspensionSpring * compression - c.suspensionDamper * glm::dot(velocity, up));
        Vector3 force = up * load;

        // The wheel rolls along its body's forward turned by steerAngle: the wheel's own object
        // may turn with the steering for the look (a nose wheel's fork) without steering twice.
        const Quaternion bodyRotation = body->object ? body->object->transform().rotation() : rotation;
        const Vector3 heading = math::angleAxis(c.steerAngle, up) * (bodyRotation * math::forward);
        Vector3 forward = heading - normal * glm::dot(normal, heading);
        float rolling = 0.0f;
        if (glm::dot(forward, forward) > 1e-8f) {
            forward = glm::normalize(forward);
            const Vector3 side = glm::normalize(glm::cross(normal, forward));
            rolling = glm::dot(velocity, forward);
            const float slip = glm::dot(velocity, side);
            // The mass the contact feels along each direction (the body turns as well as moves),
            // shared between the body's wheels.
            const float wheels = static_cast<float>(std::max(1, body->wheelCount));
            const float alongMass = 1.0f / rb.computeImpulseDenominator(contact, toBt(forward)) / wheels;
            const float sideMass = 1.0f / rb.computeImpulseDenominator(contact, toBt(side)) / wheels;
            float drive = c.motorTorque / c.radius;
            if (c.brakeTorque > 0.0f) {
                const float brake = std::min(c.brakeTorque / c.radius, kSlipGain * std::abs(rolling) * alongMass / dt);
                drive -= std::copysign(brake, rolling);
            }
            const float grip = c.forwardStiffness * load;
            const float sideGrip = c.sidewaysStiffness * load;
            drive = std::clamp(drive, -grip, grip);
            const float lateral = std::clamp(-kSlipGain * slip * sideMass / dt, -sideGrip, sideGrip);
            force += forward * drive + side * lateral;
        }
        rb.applyForce(toBt(force), arm);
        rb.activate();
        if (BodyRecord* ground = ray.hitCollider->body; ground && !ground->kinematic) {
            ground->body->applyForce(toBt(-force), contact - ground->body->getCenterOfMassPosition());
            ground->body->activate();
        }
        c.grounded_ = true;
        c.rpm_ = rolling / c.radius * 60.0f / (2.0f * SIMD_PI);
    }
}

}  // namespace platform
