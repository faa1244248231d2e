#pragma once
// Timed hints and warnings for the pilot of an aeroplane, on the message line of the flight
// display: the flaps hint two seconds after the start, a low-altitude warning while sinking fast
// near the ground, reminders to raise the gear and the flaps high up, and a warning while the
// engines are throttled back in motion. Warnings also sound `audioClip`. It sits beside
// PlaneScript and runs, on named timers, for as long as the aircraft's object is active.
//
// Main thread only.
#include <memory>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
class AudioClip;
class Rigidbody;
class Transform;
}  // namespace platform

namespace Aerolith {

class PlaneScript;

class PilotFeedbackScript : public platform::Component {
public:
    static constexpr platform::Color kHintColor{0.01f, 0.9f, 0.01f, 1.0f};
    static constexpr platform::Color kWarningColor{0.9f, 0.01f, 0.01f, 1.0f};

    float maxHeight = 2000.0f;  // the low-altitude warning shows at or below this world height
    std::shared_ptr<platform::AudioClip> audioClip;
    float soundFrequency = 0.5f;  // seconds between low-altitude checks
    platform::Transform* thisTransform = nullptr;
    platform::Rigidbody* thisRigidbody = nullptr;
    PlaneScript* planeScript = nullptr;

    static void reflect(platform::ClassBuilder<PilotFeedbackScript>& b);

    void awake() override;
    void start() override;

    void showFlapsHint();
    void showLowAltitudeWarningsIfNeeded();
    void showHighAltitudeWarningsIfNeeded();
    void showThrustWarningsIfNeeded();

    bool isDropping() const;
    bool isLowHeight() const;
    // The reminders for a height, gear and flaps: "" when none is due.
    static std::string highAltitudeText(float height, bool gearDown, bool hasLandingGear, bool flapsDown);
    static bool engineWarningDue(float throttle, float speed);

private:
    void show(const std::string& message, platform::Color color, float seconds, bool sound);
};

}  // namespace Aerolith
