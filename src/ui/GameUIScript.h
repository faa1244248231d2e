#pragma once
// The in-flight display: coins and stars, the speed and height figures, the contract timer, the
// checkpoint counter and the cargo toggle, and the pause and camera buttons. It is the world UI's
// main page; showing it (at the world's start and on every return from another page) lets the
// game clock and the game sounds run again.
//
// The game menu controller feeds setSpeed and setHeight every frame; they rewrite the figures
// without allocating. In the last ten seconds of a contract the timer flashes red once a second.
//
// Buttons below the page are bound by object name the first time the page shows: "Pause" to
// onPause and "Camera" to onChangeCamera. The cargo toggle calls onCargo after it has changed;
// what the press does follows the hook, not the toggle (the C key drives the same hook): with a
// cargo on it lets go, otherwise it reaches for the nearest cargo.
//
// Showing it also puts every on-screen stick below it at rest.
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "game/GameScreens.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
class Toggle;
class Joystick;
}  // namespace platform

class GameUIScript : public Aerolith::UI::AbstractUIScript, public ContractDisplay {
public:
    platform::Ref<platform::Text> moneyText;
    platform::Ref<platform::Text> starsText;
    platform::Ref<platform::Text> speedText;
    platform::Ref<platform::Text> heightText;
    platform::Ref<platform::Text> timerText;             // hidden while no timer runs
    platform::Ref<platform::Text> checkpointsCountText;  // its parent object is the counter's box
    platform::Ref<platform::Toggle> cargoToggle;         // shown during transport contracts only
    int32_t lastTimerValue = -1;                         // whole seconds of the last flash

    void show() override;
    // The speed truncated, times ten, then "kmh" (12.7 shows "120kmh"), whatever unit is chosen.
    void setSpeed(float speed);
    // The height truncated, then "m"; never below 0 (under water).
    void setHeight(float height);
    // Seconds left of the contract, as "mm:ss"; at 10 s or less each new whole second flashes.
    void setTimer(float time) override;
    void disableTimer();
    void setPlayerInfo() override;
    void setCheckpointInfo(bool state) override;
    // The counter from the contracts manager.
    void setCheckpointCount() override;
    // "passed/total", the counter's text.
    void showCheckpointCount(int passed, int total);
    void setCargoButton(bool state) override;
    void disableContractDetails();
    void onPause();
    void onChangeCamera();
    void onCargo();

    static void reflect(platform::ClassBuilder<GameUIScript>& b);

private:
    void bindControls();
    void resetJoysticks();
    bool controlsBound_ = false;
    std::vector<platform::Joystick*> joysticks_;  // kept so a show allocates nothing after the first
};
