#pragma once
// The look of a helicopter: rotor animation speed, the blurred discs of the spinning rotors,
// the paint, the cargo hook gear, and the smoke and explosion of a crash. The state component
// beside it (HelicopterManagerScript) drives it over a flight; the menu showcase and the
// contracts manager call the paint and cargo-holder operations.
//
// Each time it becomes active it paints the body with the player's chosen paint and hides the
// extra rotors and the cargo holder, so a model always appears at rest in its own colours.
//
// Designer fields: fallSmoke, explosion, renderers, rotorAnimatons, cargoHolder.
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
template <class R>
class RecordBuilder;
class GameObject;
class Material;
class MeshRenderer;
class SpinAnimation;
}  // namespace platform

namespace Aerolith::Helicopter {

class HelicopterVisualEffetsScript : public platform::Component {
public:
    // One rotor.
    struct AnimationContainer {
        std::string name;                                     // the rotor's animation clip
        platform::Ref<platform::SpinAnimation> animation;     // may be empty
        float speedMultiplayer = 1.0f;                        // playback speed at full rotor speed
        platform::Ref<platform::GameObject> additionalRotor;  // may be empty; shown while lifting off or flying
        static void reflectRecord(platform::RecordBuilder<AnimationContainer>& b);
    };

    platform::Ref<platform::GameObject> fallSmoke;   // inactive until the helicopter goes down
    platform::Ref<platform::GameObject> explosion;   // inactive until it explodes
    std::vector<platform::Ref<platform::MeshRenderer>> renderers;  // the body parts that take the paint
    std::vector<AnimationContainer> rotorAnimatons;
    platform::Ref<platform::GameObject> cargoHolder;  // may be empty
    std::shared_ptr<platform::Material> currentMaterial;

    static void reflect(platform::ClassBuilder<HelicopterVisualEffetsScript>& b);

    // 0 (still) to 1 (full); -1 until first written.
    float rotorSpeed() const { return currentSpeed_; }
    void setRotorSpeed(float value);
    void setAdditionalRotors(bool state);
    void showSmoke();
    void showExplosion();
    // No material keeps the current paint.
    void setColor(const std::shared_ptr<platform::Material>& material);
    void setCargoHolder(bool state);

    void onEnable() override;

private:
    // -1 so that the first write, even of 0, reaches the animations.
    float currentSpeed_ = -1.0f;
};

}  // namespace Aerolith::Helicopter
