// Fixed joints: a btFixedConstraint between two bodies (or a body and the world), broken by
// us after a step in which it carried more than its limits (see Physics.h for why not by Bullet).
#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using namespace physics_detail;

void PhysicsWorld::addJoint(FixedJoint& component) {
    if (component.handle_) return;
    const auto* own = component.getComponent<Rigidbody>();
    if (!own || !own->handle_) {
        Log::error("\"" + component.name() +
                   "\": a FixedJoint needs an enabled Rigidbody on its object; it holds nothing");
        return;
    }
    auto* a = static_cast<BodyRecord*>(own->handle_);
    BodyRecord* b = nullptr;
    if (component.connectedBody.id()) {
        const Rigidbody* other = component.connectedBody.get();
        if (!other || !other->handle_ || other->handle_ == a) {
            Log::error("\"" + component.name() +
                       "\": the FixedJoint's connected body is gone, disabled or its own; it holds nothing");
            return;
        }
        b = static_cast<BodyRecord*>(other->handle_);
    }
    auto owned = std::make_unique<JointRecord>();
    JointRecord& joint = *owned;
    joint.component = &component;
    joint.componentId = component.id();
    joint.a = a;
    joint.b = b;
    // The objects keep the pose they have now, whatever their centres of mass do later.
    const btTransform poseB = b ? objectWorldPose(*b->object) : btTransform::getIdentity();
    joint.objectAInB = poseB.inverse() * objectWorldPose(*a->object);
    joint.listIndex = joints_.size();
    joints_.push_back(std::move(owned));
    a->joints.push_back(&joint);
    if (b) b->joints.push_back(&joint);
    component.handle_ = &joint;
    rebuildJoint(joint);
}

void PhysicsWorld::removeJoint(FixedJoint& component) {
    if (auto* joint = static_cast<JointRecord*>(component.handle_)) releaseJoint(*joint);
}

void PhysicsWorld::rebuildJoint(JointRecord& joint) {
    if (joint.constraint) {
        bullet().removeConstraint(joint.constraint.get());
        joint.constraint.reset();
    }
    if (joint.broken) return;
    // The joint frame is A's centre of mass, so the force it reports has no lever arm on A.
    const btTransform frameInA = btTransform::getIdentity();
    const btTransform frameInB = joint.b ? joint.b->comFrameInverse * joint.objectAInB * joint.a->comFrame
                                         : joint.objectAInB * joint.a->comFrame;
    btRigidBody& other = joint.b ? *joint.b->body : btTypedConstraint::getFixedBody();
    joint.constraint = std::make_unique<btFixedConstraint>(*joint.a->body, other, frameInA, frameInB);
    joint.feedback.m_appliedForceBodyA.setZero();
    joint.feedback.m_appliedTorqueBodyA.setZero();
    joint.feedback.m_appliedForceBodyB.setZero();
    joint.feedback.m_appliedTorqueBodyB.setZero();
    joint.constraint->setJointFeedback(&joint.feedback);
    bullet().addConstraint(joint.constraint.get(), true);
    joint.a->body->activate(true);
}

void PhysicsWorld::releaseJoint(JointRecord& joint) {
    if (joint.constraint) {
        bullet().removeConstraint(joint.constraint.get());
        joint.constraint.reset();
        joint.a->body->activate(true);
        if (joint.b) joint.b->body->activate(true);
    }
    std::erase(joint.a->joints, &joint);
    if (joint.b) std::erase(joint.b->joints, &joint);
    joint.component->handle_ = nullptr;
    const size_t index = joint.listIndex;
    if (index + 1 != joints_.size()) {
        joints_[index] = std::move(joints_.back());
        joints_[index]->listIndex = index;
    }
    joints_.pop_back();
}

void PhysicsWorld::checkJoints() {
    const size_t first = events_.size();
    for (auto& owned : joints_) {
        JointRecord& joint = *owned;
        if (!joint.constraint) continue;
        const FixedJoint& component = *joint.component;
        const float force = joint.feedback.m_appliedForceBodyA.length();
        const float torque = joint.feedback.m_appliedTorqueBodyA.length();
        if (!(force > component.breakForce) && !(torque > component.breakTorque)) continue;
        bullet().removeConstraint(joint.constraint.get());
        joint.constraint.reset();
        joint.broken = true;
        joint.a->body->activate(true);
        if (joint.b) joint.b->body->activate(true);
        PendingEvent event{};
        event.kind = EventKind::JointBreak;
        event.lo = joint.componentId;
        event.force = force;
        events_.push_back(event);
    }
    std::sort(events_.begin() + static_cast<std::ptrdiff_t>(first), events_.end(),
              [](const PendingEvent& x, const PendingEvent& y) {
                  return x.lo.index != y.lo.index ? x.lo.index < y.lo.index : x.lo.generation < y.lo.generation;
              });
}

Vector3 PhysicsWorld::jointForce(const FixedJoint& component) const {
    const auto* joint = static_cast<const JointRecord*>(component.handle_);
    return joint && joint->constraint ? fromBt(joint->feedback.m_appliedForceBodyA) : Vector3(0.0f);
}

Vector3 PhysicsWorld::jointTorque(const FixedJoint& component) const {
    const auto* joint = static_cast<const JointRecord*>(component.handle_);
    return joint && joint->constraint ? fromBt(joint->feedback.m_appliedTorqueBodyA) : Vector3(0.0f);
}

}  // namespace platform
