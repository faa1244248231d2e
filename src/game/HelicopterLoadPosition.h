#pragma once
// A start point of the world scene: the helicopter is created above the marker whose island and
// index match the start point recorded in the player's progress. The marker's transform gives
// the position and the facing.
#include <utility>

#include "common/SharedTypes.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class HelicopterLoadPosition : public platform::Component {
public:
    Islands island = Islands::City;  // set in the scene
    int index = 0;                   // number of the position on its island

    static void reflect(platform::ClassBuilder<HelicopterLoadPosition>& b);

    bool checkPoaition(std::pair<Islands, int> currentPoaition) const;
};

}  // namespace Aerolith
