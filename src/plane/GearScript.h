#pragma once
// The gear lamp and gear button of the fixed-wing flight display. Every half second it looks for
// the flown aeroplane (the object tagged "Player" with a PlaneScript) until it finds one; with a
// retractable gear it shows the button and the lamp and then keeps the lamp green while the gear
// is down and red while it is up. An aeroplane with a fixed gear, once found, hides both and stops
// looking; on a helicopter it never finds a plane and keeps looking, the button never shown.
//
// The button puts the gear up or down (the gear control of the input record), as the G key and
// the pad do.
//
// Designer fields: greenLight, redLight (the lamp's faces), gearButton, gearState (the lamp).
// Main thread only.
#include <memory>

#include "common/PlayerLookup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Sprite;
class UIImage;
}  // namespace platform

namespace Aerolith {

class GearScript : public platform::Component {
public:
    std::shared_ptr<platform::Sprite> greenLight;
    std::shared_ptr<platform::Sprite> redLight;
    platform::Ref<platform::GameObject> gearButton;
    platform::Ref<platform::UIImage> gearState;
    bool gearExists = false;
    bool hasLandingGearDetected = false;
    platform::Ref<platform::UIImage> gearStateMaterial;  // the lamp's face, taken at start
    bool currentGearState = true;

    static void reflect(platform::ClassBuilder<GearScript>& b);

    // Lights the lamp for the gear down (true, green) or up (red); nothing when it already shows it.
    void changeGearTexture(bool state);
    // The repeating look for the aeroplane, then the lamp's refresh.
    void refreshButton();

    void start() override;

private:
    void show(bool shown);
    bool buttonBound_ = false;
    PlayerLookup player_;
};

}  // namespace Aerolith
