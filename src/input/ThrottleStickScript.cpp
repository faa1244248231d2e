#include "input/ThrottleStickScript.h"

#include <algorithm>

#include "input/InputManager.h"
#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Aerolith {

void ThrottleStickScript::reflect(platform::ClassBuilder<ThrottleStickScript>& b) {
    b.field("distance", &ThrottleStickScript::distance).field("speed", &ThrottleStickScript::speed);
}

void ThrottleStickScript::start() {
    thisTransform = &transform();
    startPosition = thisTransform->position();
    throttleStickYPositionCached = InputManager::throttleStickYPosition;
}

void ThrottleStickScript::update() {
    float& requested = InputManager::throttleStickYPosition;
    if (InputManager::isThrottleStickPressed) {
        isFirstTime = false;
    } else if (!isFirstTime) {
        requested = platform::math::lerp(requested, startPosition.y, platform::Time::deltaTime() * speed);
    }
    const float y = requested;
    if (y == throttleStickYPositionCached) return;
    const float a = std::clamp(y, startPosition.y - distance, startPosition.y + distance);
    if (distance > 0.0f) InputManager::lift = std::clamp((a - startPosition.y) / distance, -1.0f, 1.0f);
    platform::Vector3 placed = thisTransform->position();
    placed.y = a;
    thisTransform->setPosition(placed);
    throttleStickYPositionCached = y;
}

}  // namespace Aerolith
