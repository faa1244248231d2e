#pragma once
// Puts the player's chosen helicopter ("Helicopters/" + its type name) 2 m above this object
// before the first frame, to drop onto the pad below. For the test range, where no game manager
// or start points exist; the world's own spawner replaces it there.
#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
}

class TestRangeSpawner : public platform::Component {
public:
    float dropHeight = 2.0f;  // metres above this object

    static void reflect(platform::ClassBuilder<TestRangeSpawner>& b);
    void start() override;
};
