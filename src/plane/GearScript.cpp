/*
 * Shows the gear state through a repeating call that has two phases. Until a plane is found,
 * refreshButton only searches; afterwards the same call copies InputManager::landingGear to the
 * lamp. The button writes that same flag and never touches the lamp, so the lamp follows at the
 * next repeat, up to half a second later.
 */
#include "plane/GearScript.h"

#include "input/InputManager.h"
#include "plane/PlaneScript.h"
#include "platform/content/Fields.h"
#include "platform/gui/Widgets.h"
#include "platform/render/Rendering.h"

namespace Aerolith {

void GearScript::reflect(platform::ClassBuilder<GearScript>& b) {
    b.field("greenLight", &GearScript::greenLight).field("redLight", &GearScript::redLight);
    b.field("gearButton", &GearScript::gearButton).field("gearState", &GearScript::gearState);
    b.operation("refreshButton", &GearScript::refreshButton);
}

void GearScript::start() {
    gearStateMaterial = gearState;
    // One listener only: a second would flip the flag back on the same press.
    if (platform::GameObject* button = gearButton.get(); button && !buttonBound_) {
        if (auto* widget = button->getComponent<platform::Button>()) {
            buttonBound_ = true;
            // The listener lives on the button, which dies with the display.
            widget->onClick.addListener([] { InputManager::landingGear = !InputManager::landingGear; });
        }
    }
    invokeRepeating("refreshButton", 0.0f, 0.5f);
}

void GearScript::show(bool shown) {
    if (platform::GameObject* button = gearButton.get()) button->setActive(shown);
    if (platform::UIImage* lamp = gearState.get()) lamp->gameObject().setActive(shown);
}

void GearScript::refreshButton() {
    if (!hasLandingGearDetected) {
        platform::GameObject* player = player_.get();
        const PlaneScript* plane = player ? player->getComponent<PlaneScript>() : nullptr;
        // The detected flag stays false here, so the next repeat searches again.
        if (!plane) return;
        hasLandingGearDetected = true;
        gearExists = plane->wheels.hasLandingGear;
        show(gearExists);
        if (!gearExists) cancelInvoke("refreshButton");
        // The lamp is first refreshed on the following repeat, not in the one that finds the
        // plane.
        return;
    }
    if (gearExists) changeGearTexture(InputManager::landingGear);
}

void GearScript::changeGearTexture(bool state) {
    // currentGearState starts true, so the lamp keeps the face it came with until the gear first
    // goes up.
    if (state == currentGearState) return;
    if (platform::UIImage* face = gearStateMaterial.get()) face->setSprite(state ? greenLight : redLight);
    currentGearState = state;
}

}  // namespace Aerolith
