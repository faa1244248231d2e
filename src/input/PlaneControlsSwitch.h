#pragma once
// Shows the fixed-wing controls while an aeroplane is flown and the helicopter's sticks while a
// helicopter is: four times a second it looks at the flown aircraft (the object tagged "Player")
// and whether it carries a component of the class `flownClass`, the aeroplane's flight model.
//
// `controls` is the group it shows and hides; `hiddenWhileFlown` names a sibling of this object
// (the helicopter's sticks) that is hidden while the controls show and shown again after. Each is
// switched only when the aircraft changes kind, so pages that hide them meanwhile keep them hidden.
//
// Main thread only; the look-up runs four times a second, not every frame.
#include <string>

#include "common/PlayerLookup.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
}

namespace Aerolith {

class PlaneControlsSwitch : public platform::Component {
public:
    platform::Ref<platform::GameObject> controls;
    std::string flownClass = "PlaneScript";
    std::string hiddenWhileFlown;  // a sibling's name; empty: none

    static void reflect(platform::ClassBuilder<PlaneControlsSwitch>& b);

    void start() override;
    void onEnable() override;

    // Whether the flown aircraft is one that these controls steer.
    bool aeroplaneFlown() const;
    // Looks now and switches if the aircraft changed kind.
    void refresh();

private:
    platform::Routine watching();

    enum class Shown { Unknown, Helicopter, Aeroplane };
    Shown shown_ = Shown::Unknown;
    mutable PlayerLookup player_;
    bool started_ = false;
};

}  // namespace Aerolith
