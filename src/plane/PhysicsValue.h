#pragma once
// A value that follows its target at separate rise and fall rates, for the engine's thrust and the
// airframe's drag: writing a target moves the current value toward it by rate x the length of the
// current step, so the smoothing advances only when the value is written. Plain object.
namespace Aerolith {

class PhysicsValue {
public:
    float targetValue = 0.0f;
    float currentValue = 0.0f;
    float lerpUpSpeed = 1.0f;
    float lerpDownSpeed = 1.0f;

    explicit PhysicsValue(float rate) : lerpUpSpeed(rate), lerpDownSpeed(rate) {}
    PhysicsValue(float upRate, float downRate) : lerpUpSpeed(upRate), lerpDownSpeed(downRate) {}

    float value() const { return currentValue; }
    // The step's length is the engine's current delta time (the fixed step inside physics).
    void setValue(float target);
    void setValue(float target, float stepSeconds);
};

}  // namespace Aerolith
