/*
 * Steps a one-line lesson from take-off to steering to done, polled once per frame. start() ends
 * it at once when both lessons were given; otherwise update() waits for an aircraft, picks its
 * lesson and keeps the line matched to the device in use. phase_ begins as Done, so update() does
 * nothing until start() has armed it. finish() is the way out of update(), whether the lesson ran
 * its course or had been given before.
 */
#include "ui/FlightHintScript.h"

#include <glm/geometric.hpp>

#include <algorithm>

#include "common/StoredKeys.h"
#include "game/GameManager.h"
#include "helicopter/HelicopterControllerScript.h"
#include "input/PlaneControlsScript.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/gui/Joystick.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"

namespace Aerolith::UI {

using platform::Input;

// The four line functions return views of literals, which live as long as the program, so shown_
// can keep one without copying the text.
std::string_view FlightHintScript::takeoffLine(Device device) {
    switch (device) {
        case Device::Keyboard: return "Hold \u2191 to take off";
        case Device::Gamepad: return "Hold the right stick up to take off";
        case Device::Sticks: return "Hold the right-hand stick up to take off";
    }
    return {};
}

std::string_view FlightHintScript::steeringLine(Device device) {
    switch (device) {
        case Device::Keyboard: return "W A S D fly   \u2190 \u2192 turn   \u2191 \u2193 climb and descend";
        case Device::Gamepad: return "Left stick flies   right stick turns, climbs and descends";
        case Device::Sticks: return "Left-hand stick flies   right-hand stick turns, climbs and descends";
    }
    return {};
}

std::string_view FlightHintScript::planeTakeoffLine(Device device) {
    switch (device) {
        case Device::Keyboard: return "Hold W to open the throttle, then \u2193 to lift off";
        case Device::Gamepad: return "Right stick up opens the throttle, left stick back lifts off";
        case Device::Sticks: return "Push the throttle lever up, then pull the yoke down to lift off";
    }
    return {};
}

std::string_view FlightHintScript::planeSteeringLine(Device device) {
    switch (device) {
        case Device::Keyboard: return "\u2190 \u2192 bank   \u2191 \u2193 nose down and up   Q E rudder   F flaps   G gear";
        case Device::Gamepad: return "Left stick flies   right stick throttle and rudder   X flaps   Y gear";
        case Device::Sticks: return "The yoke flies   the lever sets the throttle";
    }
    return {};
}

void FlightHintScript::reflect(platform::ClassBuilder<FlightHintScript>& b) {
    b.field("hintText", &FlightHintScript::hintText);
    b.field("steeringSeconds", &FlightHintScript::steeringSeconds);
}

void FlightHintScript::start() {
    if (!hintText) hintText = getComponent<platform::Text>();
    // The aircraft is not known yet, so one lesson still open is enough to stay active; update()
    // checks the one that applies.
    if (platform::PlayerPrefs::getInt(StoredKeys::controlsHintShown, 0) == 1 &&
        platform::PlayerPrefs::getInt(StoredKeys::planeControlsHintShown, 0) == 1) {
        gameObject().setActive(false);
        return;
    }
    // Collected once as plain pointers, so these controls must outlive the updates of this
    // component.
    platform::findObjectsOfType(sticks_, true);
    platform::findObjectsOfType(planeControls_, true);
    device_ = Input::gamepadConnected() ? Device::Gamepad : Device::Keyboard;
    phase_ = Phase::Takeoff;
}

void FlightHintScript::update() {
    if (phase_ == Phase::Done) return;
    if (craft_ == Craft::Unknown) {
        craft_ = craft();
        if (craft_ == Craft::Unknown) return;
        const std::string_view given = craft_ == Craft::Aeroplane ? StoredKeys::planeControlsHintShown : StoredKeys::controlsHintShown;
        if (platform::PlayerPrefs::getInt(given, 0) == 1) return finish();
        // craft() has just found the vehicle, so the transform is not null here. Starting from its
        // real height matters: from 0, an aeroplane parked at 120 m would count as flying at once.
        lowestHeight_ = GameManager::instance().currentVehicleTransform->position().y;
    }
    noticeDevice();
    const bool aeroplane = craft_ == Craft::Aeroplane;
    if (phase_ == Phase::Takeoff && flying()) {
        phase_ = Phase::Steering;
        // Take-off at 40 s with the default 8 seconds keeps the steering line until 48 s.
        steeringUntil_ = platform::Time::time() + steeringSeconds;
        // Kept now: a crash in the next seconds must not teach the take-off again.
        platform::PlayerPrefs::setInt(aeroplane ? StoredKeys::planeControlsHintShown : StoredKeys::controlsHintShown, 1);
    }
    if (phase_ == Phase::Steering && platform::Time::time() >= steeringUntil_) return finish();
    if (aeroplane) write(phase_ == Phase::Takeoff ? planeTakeoffLine(device_) : planeSteeringLine(device_));
    else write(phase_ == Phase::Takeoff ? takeoffLine(device_) : steeringLine(device_));
}

// Checked in order of precedence: a held on-screen control returns first, then a gamepad stick,
// then a key. When none is in use the device stays as it was.
void FlightHintScript::noticeDevice() {
    for (const platform::Joystick* stick : sticks_) {
        if (stick->isHeld()) {
            device_ = Device::Sticks;
            return;
        }
    }
    for (const Aerolith::PlaneControlsScript* controls : planeControls_) {
        if (controls->heldByPointer()) {
            device_ = Device::Sticks;
            return;
        }
    }
    const float deadZone = Input::kGamepadDeadZone;
    if (glm::length(Input::gamepadStick(platform::GamepadStick::Left)) > deadZone ||
        glm::length(Input::gamepadStick(platform::GamepadStick::Right)) > deadZone) {
        device_ = Device::Gamepad;
    } else if (Input::anyKeyDown()) {
        device_ = Device::Keyboard;
    }
}

FlightHintScript::Craft FlightHintScript::craft() const {
    const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    if (!vehicle) return Craft::Unknown;
    // A vehicle without a helicopter controller counts as an aeroplane.
    return vehicle->gameObject().getComponent<HelicopterControllerScript>() ? Craft::Helicopter : Craft::Aeroplane;
}

bool FlightHintScript::flying() {
    const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    if (!vehicle) return false;
    if (craft_ == Craft::Aeroplane) {
        const float height = vehicle->position().y;
        // Follows the aeroplane down as it settles: spawned at 120 m and sunk to 118 m, it counts
        // as flying above 123 m, not 125 m. update() asks only during Takeoff, so later heights do
        // not matter.
        lowestHeight_ = std::min(lowestHeight_, height);
        return height > lowestHeight_ + 5.0f;
    }
    const auto* helicopter = vehicle->gameObject().getComponent<HelicopterControllerScript>();
    return helicopter && helicopter->state == HState::InAir;
}

void FlightHintScript::write(std::string_view line) {
    // update() comes here every frame of a running lesson; comparing the wording limits the text
    // and the trace to real changes.
    if (line == shown_) return;
    shown_ = line;
    if (platform::Text* text = hintText.get()) text->setText(line);
    platform::Trace::record("hint", {{"text", line}});
}

void FlightHintScript::finish() {
    phase_ = Phase::Done;
    // Done before the object goes inactive, and traced only if a line had been shown: when the
    // lesson was given earlier, shown_ is still empty and write() returns.
    write("");
    gameObject().setActive(false);
}

}  // namespace Aerolith::UI
