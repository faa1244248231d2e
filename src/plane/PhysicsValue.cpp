/*
 * Blends the current value towards its target by a clamped fraction.
 */
#include "plane/PhysicsValue.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace Aerolith {

void PhysicsValue::setValue(float target) { setValue(target, platform::Time::deltaTime()); }

void PhysicsValue::setValue(float target, float stepSeconds) {
    targetValue = target;
    const float rate = currentValue < target ? lerpUpSpeed : lerpDownSpeed;
    // The cap prevents overshoot on long steps. Rate 2 over 0.1 s moves 0 towards 10 to 2, then
    // 3.6.
    const float t = std::clamp(rate * stepSeconds, 0.0f, 1.0f);
    currentValue += (target - currentValue) * t;
}

}  // namespace Aerolith
