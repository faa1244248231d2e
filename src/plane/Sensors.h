#pragma once
// What the flight model and the pilot's hints read of the aircraft: its height, speeds along the
// world and along its own axes, and how far it is banked and pitched. Plain object over the
// aircraft's transform and body; every value is read fresh.
namespace platform {
class Rigidbody;
class Transform;
}  // namespace platform

#include "platform/core/Math.h"

namespace Aerolith {

class Sensors {
public:
    Sensors(const platform::Transform& transform, const platform::Rigidbody& body)
        : transform_(&transform), body_(&body) {}

    float height() const;
    float worldVelocity() const;       // speed, m/s
    float horizontalVelocity() const;  // speed over the ground, m/s
    // The velocity along the aircraft's forward, up and right axes, signed: negative when the
    // aircraft moves backwards, sinks in its own frame, or slips to its left.
    float relativeForwardVelocity() const;
    float relativeUpVelocity() const;
    float relativeSideVelocity() const;
    float rollOrientation() const;   // minus the world height of the right axis: + banked right
    float pitchOrientation() const;  // the world height of the forward axis: + nose up

    // The same readings from a velocity and the aircraft's axes, without a body.
    static float along(const platform::Vector3& velocity, const platform::Vector3& axis);

private:
    const platform::Transform* transform_;
    const platform::Rigidbody* body_;
};

}  // namespace Aerolith
