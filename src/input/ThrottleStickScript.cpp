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
    if (!InputManager::isThrottleStickPressed && InputManager::lift != liftShown_) {
        showThrottle(InputManager::lift);
        return;
    }
    if (InputManager::isThrottleStickPressed) {
        isFirstTime = false;
    } else if (!isFirstTime) {
        requested = platform::math::lerp(requested, startPosition.y, platform::Time::deltaTime() * speed);
    }
    const float y = requested;
    if (y == throttleStickYPositionCached) {
        // Held still (the keys keep holding the lever where they left it): a throttle written
        // meanwhile is shown all the same.
        if (InputManager::lift != liftShown_) showThrottle(InputManager::lift);
        return;
    }
    const float a = std::clamp(y, startPosition.y - distance, startPosition.y + distance);
    if (distance > 0.0f) InputManager::lift = std::clamp((a - startPosition.y) / distance, -1.0f, 1.0f);
    liftShown_ = InputManager::lift;
    placeAt(a);
    throttleStickYPositionCached = y;
}

// The throttle was set by something other than a hand on the lever: the automation's controls or
// its pilot, or the engines closing a throttle inside their dead zone. The lever is moved to it,
// so that what the player sees is what the aeroplane has, and a key or a finger takes it on from
// there. Nobody let go of it, so it stays there rather than easing back to rest.
void ThrottleStickScript::showThrottle(float lift) {
    liftShown_ = lift;
    if (!thisTransform) return;
    const float y = startPosition.y + std::clamp(lift, -1.0f, 1.0f) * distance;
    placeAt(y);
    InputManager::throttleStickYPosition = y;
    throttleStickYPositionCached = y;
    isFirstTime = true;
}

void ThrottleStickScript::placeAt(float y) {
    platform::Vector3 placed = thisTransform->position();
    placed.y = y;
    thisTransform->setPosition(placed);
}

}  // namespace Aerolith
