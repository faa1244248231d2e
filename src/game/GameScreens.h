#pragma once
// What the game manager's endings and jobs show, and how it reaches the flown vehicle's cameras.
// The pages and cameras live in rooms above the manager, so they implement these interfaces and
// the manager only ever talks to the interface:
//   GameScreens     the world scene's menu controller, while its scene is loaded
//   CameraSwitcher  a component on the flown vehicle (its camera switcher)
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

class CameraSwitcher {
public:
    virtual void switchCamera() = 0;

protected:
    ~CameraSwitcher() = default;
};
