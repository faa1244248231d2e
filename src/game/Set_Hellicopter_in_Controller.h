#pragma once
// The other start-up hook of a world scene: prepares the world like the vehicle loader does, and
// makes sure the flight has a level (missions, training) or a selected vehicle, without creating
// a vehicle itself.
#include <string>

#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

class Set_Hellicopter_in_Controller : public platform::Component {
public:
    static void reflect(platform::ClassBuilder<Set_Hellicopter_in_Controller>& b);

    // The selected vehicle name, with the game manager's default stored first when none is held.
    static std::string safeGetSelectedVehicleName();

    void awake() override;
    void start() override;
    void loadVehicle();
};
