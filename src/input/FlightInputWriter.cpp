/*
 * Fills the shared stick values left unset when the component starts, and on disabling centres and
 * releases the pairs this writer still holds.
 */
#include "input/FlightInputWriter.h"

#include "input/UIInputData.h"
#include "platform/content/Fields.h"

namespace Aerolith {

namespace {

void letGo(const platform::Component& writer, platform::Vector2Variable* axis, platform::BoolVariable* held) {
    // A pair held by another input stays untouched, so its stick isn't centred under the player's
    // hand.
    if (!axis || !held || !axis->heldBy(writer)) return;
    // Cleared before the claim call below, while this writer still holds the pair.
    axis->value = {0.0f, 0.0f};
    held->value = false;
    axis->claim(writer, false, false);
}

}  // namespace

void FlightInputWriter::reflect(platform::ClassBuilder<FlightInputWriter>& b) {
    b.field("engine", &FlightInputWriter::engine);
    b.field("engineActive", &FlightInputWriter::engineActive);
    b.field("joystick", &FlightInputWriter::joystick);
    b.field("joystickActive", &FlightInputWriter::joystickActive);
}

void FlightInputWriter::start() {
    const UIInputData& data = UIInputData::instance();
    if (!engine) engine = data.engineJoystickInput;
    if (!engineActive) engineActive = data.engineJoystickActiveInput;
    if (!joystick) joystick = data.joysticAxisInput;
    if (!joystickActive) joystickActive = data.joysticPressedInput;
}

void FlightInputWriter::onDisable() {
    letGo(*this, engine.get(), engineActive.get());
    letGo(*this, joystick.get(), joystickActive.get());
}

}  // namespace Aerolith
