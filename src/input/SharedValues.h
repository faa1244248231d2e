#pragma once
// Values shared by reference: a small data asset holding one value. Every component that names
// the same resource path holds the same object, so a write by the stick (or the keys) is seen by
// the helicopter at once, with no link between the two components.
//
// The assets' files give only the starting value; the game writes the value at run time and
// nothing writes it back to the file. Main thread only.
#include "platform/Math.h"
#include "platform/Resources.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith {

class Vector2Variable : public platform::Asset {
public:
    platform::Vector2 value{0.0f, 0.0f};
    static void reflect(platform::ClassBuilder<Vector2Variable>& b);
};

class BoolVariable : public platform::Asset {
public:
    bool value = false;
    static void reflect(platform::ClassBuilder<BoolVariable>& b);
};

}  // namespace Aerolith
