#include "input/FlightInputWriter.h"

#include "input/UIInputData.h"
#include "platform/Fields.h"

namespace Aerolith {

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

}  // namespace Aerolith
