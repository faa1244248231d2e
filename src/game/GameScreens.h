#pragma once
// What the game manager's endings and jobs show, and how it reaches the flown vehicle's cameras.
// The pages and cameras live in rooms above the manager, so they implement these interfaces and
// the manager only ever talks to the interface:
//   GameScreens     the world scene's menu controller, while its scene is loaded
//   CameraSwitcher  a component on the flown vehicle (its camera switcher)
//   ContractDisplay the contract details of the in-flight display (timer, counter, cargo toggle)
//
// Main thread only.
#include <string_view>

#include "platform/core/Color.h"

class GameScreens {
public:
    // The message line's own colour, for messages that do not choose one.
    static constexpr platform::Color kMessageColor{0.0f, 0.0f, 0.0f, 1.0f};

    // The registered screens; null outside the world scene. An implementation registers itself
    // while it lives and clears the slot when it goes.
    static GameScreens* current() { return current_; }

    virtual void showPlayerMessage(std::string_view message, platform::Color color, float seconds) = 0;
    // The win and death pages, after `delay` seconds of game time.
    virtual void openWinMenuAfter(float delay) = 0;
    virtual void openDeathMenuAfter(float delay) = 0;
    // The contracts' pages: the offer at a contract point, the result of the contract that ended.
    // The result pages also hide the contract details of the in-flight display.
    virtual void onEnterGetContractPosition() = 0;
    virtual void onContractFinished() = 0;
    virtual void onContractFailed() = 0;
    // The in-flight display's contract details; null while the scene has no display.
    virtual class ContractDisplay* contractDisplay() = 0;

protected:
    GameScreens() = default;
    ~GameScreens() = default;
    void registerScreens() { current_ = this; }
    void unregisterScreens() {
        if (current_ == this) current_ = nullptr;
    }

private:
    static inline GameScreens* current_ = nullptr;
};

class ContractDisplay {
public:
    // Seconds left, shown as "mm:ss"; flashes red over the last ten seconds.
    virtual void setTimer(float time) = 0;
    // Shows or hides the checkpoint counter, and writes it when shown.
    virtual void setCheckpointInfo(bool state) = 0;
    // Writes "passed/total" from the running contract.
    virtual void setCheckpointCount() = 0;
    // Shows or hides the cargo toggle; shown, it reads "take".
    virtual void setCargoButton(bool state) = 0;
    // Rewrites the coin and star balances.
    virtual void setPlayerInfo() = 0;

protected:
    ~ContractDisplay() = default;
};

class CameraSwitcher {
public:
    virtual void switchCamera() = 0;

protected:
    ~CameraSwitcher() = default;
};
