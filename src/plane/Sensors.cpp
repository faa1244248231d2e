#include "plane/Sensors.h"

#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace Aerolith {

// The signed component along the axis. Taking the projection's length and negating it only when
// p + axis is shorter than p reads any small backward component (between -0.5 and 0) as
// positive: the damping built on it then pushed the wrong way and the aircraft settled into a
// steady half-metre-a-second slip and sink instead of none.
float Sensors::along(const platform::Vector3& velocity, const platform::Vector3& axis) {
    return glm::dot(velocity, axis);
}

float Sensors::height() const { return transform_->position().y; }

float Sensors::worldVelocity() const { return glm::length(body_->velocity()); }

float Sensors::horizontalVelocity() const {
    const platform::Vector3 v = body_->velocity();
    return glm::length(platform::Vector3{v.x, 0.0f, v.z});
}

float Sensors::relativeForwardVelocity() const { return along(body_->velocity(), transform_->forward()); }

float Sensors::relativeUpVelocity() const { return along(body_->velocity(), transform_->up()); }

float Sensors::relativeSideVelocity() const { return along(body_->velocity(), transform_->right()); }

float Sensors::rollOrientation() const { return -transform_->right().y; }

float Sensors::pitchOrientation() const { return transform_->forward().y; }

}  // namespace Aerolith
