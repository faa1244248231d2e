#pragma once
// The main menu's showcase: one model per helicopter type, of which only the chosen one is
// shown, and the two showcase cameras. Browsing writes the choice to the player model at once,
// so the menu opens on the same helicopter after a restart.
//
// Designer fields: helicopters (one entry per type, types 0 to count - 1; the count is how many
// can be browsed), worldCamera, planeCamera.
// Main thread only.
#include <memory>
#include <vector>

#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
template <class R>
class RecordBuilder;
class Camera;
class Material;
}  // namespace platform

namespace Aerolith::Helicopter {
class HelicopterVisualEffetsScript;
}

namespace Aerolith {

class MenuWorldController : public platform::Component {
public:
    struct HelocopterModel {
        HelicopterType type = HelicopterType::Devezorad;
        platform::Ref<Helicopter::HelicopterVisualEffetsScript> model;
        static void reflectRecord(platform::RecordBuilder<HelocopterModel>& b);
    };

    static inline platform::Ref<MenuWorldController> instance;

    std::vector<HelocopterModel> helicopters;
    platform::Ref<Helicopter::HelicopterVisualEffetsScript> currentHelicopter;
    platform::Ref<platform::Camera> worldCamera;
    platform::Ref<platform::Camera> planeCamera;

    static void reflect(platform::ClassBuilder<MenuWorldController>& b);

    // The chosen helicopter moved by `step` (-1, 0 or +1) with wrap-around at both ends; the
    // result is stored as the player's choice and shown.
    void setPlane(int step);
    // Only the model of `type` active; it becomes currentHelicopter.
    void showPlane(HelicopterType type);
    void changeHelicopterColor(const std::shared_ptr<platform::Material>& material);
    void switchToPlaneCamera();
    void switchToWorldCamera();

    void awake() override;
};

}  // namespace Aerolith
