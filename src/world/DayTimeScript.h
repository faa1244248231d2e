#pragma once
// Writes the time of day into a 3D text of the scene every frame: the clock alone, or the full
// line of clock, sky type and wind (a designer's debugging aid; in free flight it also moves the
// wind one step a frame, as the day-time model's wind steps with its callers).
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace platform {
class TextMesh;
}

class DayTimeScript : public platform::Component {
public:
    bool showFullDayInfo = false;              // set in the scene
    platform::Ref<platform::TextMesh> timeText;  // set in the scene

    static void reflect(platform::ClassBuilder<DayTimeScript>& b);
    void update() override;
};
