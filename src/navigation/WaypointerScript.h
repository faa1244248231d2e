#pragma once
// The 3D arrow that points the way during a cargo transport: at the cargo while it waits, then
// at the delivery point. The arrow model is the first child of this object; this component only
// turns the object and shows or hides the arrow.
//
// Pointing (a goal set): every frame the object turns half of the remaining way towards the goal,
// with world up as up, so it settles within a few frames at any frame rate. Idle: the arrow is
// hidden and the object keeps its last rotation, so a later goal turns from there. A goal at the
// object's own position gives no direction; the arrow then holds its rotation.
//
// The registered waypointer of the scene is `instance`; a new scene's replaces it. Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Transform;
}  // namespace platform

namespace Aerolith {

class WaypointerScript : public platform::Component {
public:
    static inline platform::Ref<WaypointerScript> instance;

    platform::Ref<platform::Transform> thisTransform;
    platform::Ref<platform::Transform> arrow;
    platform::Vector3 goalPosition{0.0f};
    bool state = false;

    void enableArrow(const platform::Vector3& goal);
    void disableArrow();
    void rotateTowardsGoal();

    void awake() override;
    void update() override;

    static void reflect(platform::ClassBuilder<WaypointerScript>& b);

private:
    void showArrow(bool shown);
};

}  // namespace Aerolith
