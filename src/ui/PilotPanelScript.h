#pragma once
// The pilot panel of the in-flight display: speed and altitude, the clock, the job (or the mode)
// and the wind's name, refreshed twice a second of game time (it stands still while paused).
//
//   firstRow   "<speed> <unit> / <altitude> m": the speed figure of the in-flight display (the
//              flight speed times ten, as km/h) converted into the chosen unit, so that the
//              number agrees with the label ("123 kmh / 45 m", "76 mph / 45 m"); rewritten as
//              soon as a new speed or height sample comes, in step with the display, and never
//              below 0 m
//   thirdRow   Job: "<DESTINATION> : <distance><UNIT>", a dash while there is no job
//   secondRow  the day clock; the row's object is hidden in missions and training
//              Free: "FLIGHT WORLD"; Try: "TEST DRIVE";
//              missions and training: the checkpoint information ("2/5"), rewritten in the
//              frame a ring is passed, as the first row is; LowFuel leaves both rows as they are
//   weatherTextMesh  the wind's name
//
// A refresh builds its rows in stack buffers, so it allocates nothing in steady flight. Main
// thread only.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
}  // namespace platform

class GameplayData;

namespace Aerolith::UI {

struct TextLine;

class PilotPanelScript : public platform::Component {
public:
    platform::Ref<platform::Text> firstRow;
    platform::Ref<platform::Text> secondRow;
    platform::Ref<platform::Text> thirdRow;
    platform::Ref<platform::Text> weatherTextMesh;
    // Lower-case name of the chosen SpeedType: "kmh", "mph" or "knots"; set on each refresh.
    std::string speedUnit;

    void start() override;
    void update() override;
    // One pass of the refresh routine.
    void refresh();

    static void reflect(platform::ClassBuilder<PilotPanelScript>& b);

private:
    platform::Routine refreshing();
    void writeFirstRow(const GameplayData& flight);
    void writeCheckpoints();
    TextLine jobInformation() const;
    float shownSpeed_ = -1.0f;
    float shownAltitude_ = -1.0f;
    std::string shownCheckpoints_;  // a few characters: kept in the string's own buffer
};

}  // namespace Aerolith::UI
