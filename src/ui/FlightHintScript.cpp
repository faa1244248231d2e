#include "ui/FlightHintScript.h"

#include <glm/geometric.hpp>

#include "common/StoredKeys.h"
#include "game/GameManager.h"
#include "helicopter/HelicopterControllerScript.h"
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

void FlightHintScript::reflect(platform::ClassBuilder<FlightHintScript>& b) {
    b.field("hintText", &FlightHintScript::hintText);
    b.field("steeringSeconds", &FlightHintScript::steeringSeconds);
}

void FlightHintScript::start() {
    if (!hintText) hintText = getComponent<platform::Text>();
    if (platform::PlayerPrefs::getInt(StoredKeys::controlsHintShown, 0) == 1) {
        gameObject().setActive(false);
        return;
    }
    platform::findObjectsOfType(sticks_, true);
    device_ = Input::gamepadConnected() ? Device::Gamepad : Device::Keyboard;
    phase_ = Phase::Takeoff;
    write(takeoffLine(device_));
}

void FlightHintScript::update() {
    if (phase_ == Phase::Done) return;
    noticeDevice();
    if (phase_ == Phase::Takeoff && flying()) {
        phase_ = Phase::Steering;
        steeringUntil_ = platform::Time::time() + steeringSeconds;
        // Kept now: a crash in the next seconds must not teach the take-off again.
        platform::PlayerPrefs::setInt(StoredKeys::controlsHintShown, 1);
    }
    if (phase_ == Phase::Steering && platform::Time::time() >= steeringUntil_) return finish();
    write(phase_ == Phase::Takeoff ? takeoffLine(device_) : steeringLine(device_));
}

void FlightHintScript::noticeDevice() {
    for (const platform::Joystick* stick : sticks_) {
        if (stick->isHeld()) {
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

bool FlightHintScript::flying() const {
    const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    const auto* helicopter = vehicle ? vehicle->gameObject().getComponent<HelicopterControllerScript>() : nullptr;
    return helicopter && helicopter->state == HState::InAir;
}

void FlightHintScript::write(std::string_view line) {
    if (line == shown_) return;
    shown_ = line;
    if (platform::Text* text = hintText.get()) text->setText(line);
    platform::Trace::record("hint", {{"text", line}});
}

void FlightHintScript::finish() {
    phase_ = Phase::Done;
    write("");
    gameObject().setActive(false);
}

}  // namespace Aerolith::UI
