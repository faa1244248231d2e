#pragma once
// The keyboard pilot of desktop builds: arrow keys for the throttle stick (Up/Down climb and
// descend, Left/Right yaw), W/A/S/D for the cyclic stick. Writes the same four shared values the
// on-screen sticks write, whole deflections only.
//
// The arrows and W/A/S/D each write their pair only while the keys are the input used last on
// it: a key of the group went down, or one is held while the pair's other input rests. So a
// keyboard nobody touches does not re-centre the sticks, and the mouse on the cyclic stick flies
// with the arrow keys on the throttle.
#include "input/FlightInputWriter.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class DesctopInputsScript : public FlightInputWriter {
public:
    static void reflect(platform::ClassBuilder<DesctopInputsScript>& b);

    void update() override;
};

}  // namespace Aerolith
