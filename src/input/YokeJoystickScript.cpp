/*
 * Turns the on-screen yoke's position into roll and pitch in InputManager's record. A routine
 * first finds the rest position and then watches the input mode; until it has set ready_, update
 * does nothing. After that, update follows the requested position while the yoke is held and eases
 * it back to rest otherwise.
 */
#include "input/YokeJoystickScript.h"

#include <algorithm>

#include "common/SharedTypes.h"
#include "input/InputManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "progress/GameSettings.h"

namespace Aerolith {

using platform::Vector2;
using platform::Vector3;

namespace {

// Vectors count as equal within this distance, as the designed engine compares them.
bool sameSpot(Vector2 a, Vector2 b) { return glm::length(a - b) < 1e-5f; }

}  // namespace

void YokeJoystickScript::reflect(platform::ClassBuilder<YokeJoystickScript>& b) {
    b.field("maxDistanceFromCenter", &YokeJoystickScript::maxDistanceFromCenter);
}

void YokeJoystickScript::start() {
    thisTransform = &transform();
    startRoutine(updateJoystick());
}

// A yoke shown again (its display hidden while a helicopter flew) watches the mode again; its
// routine stopped when it was hidden.
void YokeJoystickScript::onEnable() {
    // Before start has run the transform is still null, and start launches the routine itself, so
    // the first showing does not start two.
    if (thisTransform) startRoutine(updateJoystick());
}

platform::Routine YokeJoystickScript::updateJoystick() {
    co_await platform::waitSeconds(0.1f);
    thisTransform->setLocalPosition({0.0f, 0.0f, 0.0f});
    startPosition = thisTransform->position();
    cachedYokePosition = InputManager::yokeJoystickPosition;
    ready_ = true;
    while (gameObject().activeInHierarchy()) {
        const bool ui = GameSettings::instance().inputMode() == InputMode::UI;
        gameObject().setActive(ui);
        if (!ui) co_return;
        co_await platform::waitSeconds(1.0f);
    }
}

void YokeJoystickScript::update() {
    if (!ready_) return;
    Vector2 p{0.0f, 0.0f};
    // Let go, it covers a tenth of the way back each frame, and the hold must begin with a new
    // press.
    if (!InputManager::yokeJoystickHolded) {
        const Vector3 back = platform::math::slerp(thisTransform->position(), startPosition, 0.1f);
        p = {back.x, back.y};
        isPressed = false;
    }
    if (InputManager::yokeJoystickPressed) isPressed = true;
    if ((InputManager::yokeJoystickHolded && isPressed) || InputManager::yokeJoystickPressed)
        p = InputManager::yokeJoystickPosition;
    // A zero p stands for no request, as when the yoke is held without a press having been seen.
    if (sameSpot(p, cachedYokePosition) || sameSpot(p, {0.0f, 0.0f})) return;

    Vector3 offset{p.x - startPosition.x, p.y - startPosition.y, 0.0f};
    const float length = glm::length(offset);
    // With a limit of 2.5, an offset of (3, 4) has length 5 and is halved to (1.5, 2), giving roll
    // -0.6 and pitch 0.8.
    if (length > maxDistanceFromCenter && length > 0.0f) offset *= maxDistanceFromCenter / length;
    const Vector3 placed = startPosition + offset;
    thisTransform->setPosition(placed);
    if (maxDistanceFromCenter > 0.0f) {
        InputManager::roll = -std::clamp(offset.x / maxDistanceFromCenter, -1.0f, 1.0f);
        InputManager::pitch = std::clamp(offset.y / maxDistanceFromCenter, -1.0f, 1.0f);
    }
    cachedYokePosition = {placed.x, placed.y};
}

}  // namespace Aerolith
