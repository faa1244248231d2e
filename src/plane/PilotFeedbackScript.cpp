/*
 * Runs one delayed hint and three repeating checks, all started by name in start. Each check reads
 * the aircraft's state or the shared input record, asks a small predicate or text builder whether
 * something is due, and passes the message to show. awake fetches the components the checks read,
 * so it has to come first.
 */
#include "plane/PilotFeedbackScript.h"

#include "audio/SoundEffects.h"
#include "platform/audio/Audio.h"
#include "game/GameScreens.h"
#include "input/InputManager.h"
#include "plane/PlaneScript.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace Aerolith {

void PilotFeedbackScript::reflect(platform::ClassBuilder<PilotFeedbackScript>& b) {
    b.field("maxHeight", &PilotFeedbackScript::maxHeight);
    b.field("audioClip", &PilotFeedbackScript::audioClip);
    b.field("soundFrequency", &PilotFeedbackScript::soundFrequency);
    b.operation("showFlapsHint", &PilotFeedbackScript::showFlapsHint);
    b.operation("showLowAltitudeWarningsIfNeeded", &PilotFeedbackScript::showLowAltitudeWarningsIfNeeded);
    b.operation("showHighAltitudeWarningsIfNeeded", &PilotFeedbackScript::showHighAltitudeWarningsIfNeeded);
    b.operation("showThrustWarningsIfNeeded", &PilotFeedbackScript::showThrustWarningsIfNeeded);
}

void PilotFeedbackScript::awake() {
    thisTransform = &transform();
    thisRigidbody = getComponent<platform::Rigidbody>();
    planeScript = getComponent<PlaneScript>();
}

void PilotFeedbackScript::start() {
    invoke("showFlapsHint", 2.0f);
    // The repeat period is taken once, here. A later change of soundFrequency alters how long the
    // warning shows, not how often the check runs.
    invokeRepeating("showLowAltitudeWarningsIfNeeded", soundFrequency, soundFrequency);
    invokeRepeating("showHighAltitudeWarningsIfNeeded", 40.0f, 40.0f);
    invokeRepeating("showThrustWarningsIfNeeded", 10.0f, 10.0f);
}

void PilotFeedbackScript::show(const std::string& message, platform::Color color, float seconds, bool sound) {
    // Message and sound are independent: with no current screen the clip still plays.
    if (GameScreens* screens = GameScreens::current()) screens->showPlayerMessage(message, color, seconds);
    if (sound && audioClip) SoundEffects::playSound(audioClip);
}

bool PilotFeedbackScript::isDropping() const {
    if (!thisRigidbody || !planeScript) return false;
    // maxFallVerticalSpeed is compared as a downward speed, so it is negated. With a limit of 10,
    // a vertical velocity of -12 counts as dropping and -10 does not.
    return thisRigidbody->velocity().y < -planeScript->speedSettings.maxFallVerticalSpeed;
}

bool PilotFeedbackScript::isLowHeight() const { return thisTransform->position().y <= maxHeight; }

// Both limits are strict and the lines add up. With gear and flaps down, 350 gives nothing, 380
// the gear line and 420 both lines.
std::string PilotFeedbackScript::highAltitudeText(float height, bool gearDown, bool hasLandingGear, bool flapsDown) {
    std::string text;
    if (height > 350.0f && gearDown && hasLandingGear) text += "Raise landing GEAR\n";
    if (height > 400.0f && flapsDown) text += "Turn off FLAPS\n";
    return text;
}

bool PilotFeedbackScript::engineWarningDue(float throttle, float speed) { return throttle < 0.25f && speed > 5.0f; }

void PilotFeedbackScript::showFlapsHint() { show("Use FLAPS for TAKEOFF and LANDING", kHintColor, 4.0f, false); }

void PilotFeedbackScript::showLowAltitudeWarningsIfNeeded() {
    // Shown for half the check interval, so a lasting descent makes the text blink: at the default
    // 0.5 s, a quarter second on and a quarter off.
    if (isDropping() && isLowHeight()) show("Altitide warning", kWarningColor, soundFrequency * 0.5f, true);
}

void PilotFeedbackScript::showHighAltitudeWarningsIfNeeded() {
    // Without a PlaneScript the gear reminder is dropped, while the flaps reminder can still
    // appear.
    const bool hasGear = planeScript && planeScript->wheels.hasLandingGear;
    const std::string text = highAltitudeText(thisTransform->position().y, InputManager::landingGear, hasGear,
                                              InputManager::flaps == -1.0f);
    if (!text.empty()) show(text, kWarningColor, 3.0f, true);
}

void PilotFeedbackScript::showThrustWarningsIfNeeded() {
    // Speed in any direction, climbing and sinking included. A missing body counts as standing
    // still and so gives no warning.
    const float speed = thisRigidbody ? glm::length(thisRigidbody->velocity()) : 0.0f;
    if (engineWarningDue(InputManager::lift, speed)) show("Engines LOW", kWarningColor, 2.0f, true);
}

}  // namespace Aerolith
