/*
 * Holds one goal and a flag saying whether to point at it. enableArrow and disableArrow set the
 * flag together with the arrow's visibility, and update turns the object only while the flag is
 * set. awake must have run first, as it fetches the transform and the arrow that the other methods
 * use.
 */
#include "navigation/WaypointerScript.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Aerolith {

void WaypointerScript::awake() {
    instance = this;
    thisTransform = &transform();
    if (transform().childCount() > 0) arrow = transform().child(0);
    showArrow(false);
}

void WaypointerScript::update() {
    if (state) rotateTowardsGoal();
}

void WaypointerScript::enableArrow(const platform::Vector3& goal) {
    showArrow(true);
    goalPosition = goal;
    state = true;
}

void WaypointerScript::disableArrow() {
    showArrow(false);
    state = false;
}

void WaypointerScript::rotateTowardsGoal() {
    platform::Transform* turned = thisTransform.get();
    if (!turned) return;
    const platform::Vector3 direction = goalPosition - turned->position();
    // Within a millionth of a unit of the goal there is no usable direction to build a rotation
    // from.
    if (glm::dot(direction, direction) < 1e-12f) return;
    const platform::Quaternion target = platform::math::lookRotation(direction, platform::math::up);
    platform::Quaternion current = turned->rotation();
    // q and -q are the same turn; blending towards the nearer one keeps the arrow from swinging
    // the long way round.
    const platform::Quaternion goal = glm::dot(current, target) < 0.0f ? -target : target;
    // An equal blend halves the angle left: 90 degrees become 45, then 22.5. The blend is shorter
    // than a unit quaternion, hence the normalize.
    turned->setRotation(glm::normalize(current * 0.5f + goal * 0.5f));
}

void WaypointerScript::showArrow(bool shown) {
    // Hides only the child, so this component's own object stays active.
    if (platform::Transform* shape = arrow.get()) shape->gameObject().setActive(shown);
}

void WaypointerScript::reflect(platform::ClassBuilder<WaypointerScript>& b) {
    b.operation("rotateTowardsGoal", &WaypointerScript::rotateTowardsGoal);
}

}  // namespace Aerolith
