#pragma once
// Values shared by reference: a small data asset holding one value. Every component that names
// the same resource path holds the same object, so a write by a stick (or the keys) is seen by
// the helicopter at once, with no link between the two components.
//
// The assets' files give only the starting value; the game writes the value at run time and
// nothing writes it back to the file.
//
// Several inputs may drive one 2D value and its held flag (the keys, an on-screen stick, a
// gamepad). Only one of them writes at a time, the one the player used last, so an input at
// rest never writes its zeros over the one being moved. Each writer asks claim() every frame
// before it writes the pair; the claim lives on the 2D value and covers its flag too.
//
// Main thread only.
#include "platform/content/Resources.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

template <class T>
class ClassBuilder;

class Vector2Variable : public Asset {
public:
    Vector2 value{0.0f, 0.0f};

    // Whether `writer` may write this value now. It takes the value over when the player has
    // just started using it (`started`: a key went down, a stick was grabbed), or when it is in
    // use (`inUse`) while the writer holding the value is not (let go, or gone). The holder's
    // `inUse` is remembered, so call this every frame, in use or not. A writer is usually a
    // component; the automation's pilot, which lives outside any scene, is a plain object.
    bool claim(const Object& writer, bool started, bool inUse);
    bool heldBy(const Object& writer) const;

    static void reflect(ClassBuilder<Vector2Variable>& b);

private:
    Ref<const Object> writer_;
    bool writerInUse_ = false;
};

class BoolVariable : public Asset {
public:
    bool value = false;
    static void reflect(ClassBuilder<BoolVariable>& b);
};

}  // namespace platform
