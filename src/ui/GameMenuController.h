#pragma once
// The world scene's menu controller: other subsystems reach the world UI through its `instance`
// (page switches, and operations called by name after a delay).
//
// Named operations, for invokeMethod and buttons:
//   "openWinMenu"     changes to the win page. The game manager asks for it one second after a
//                     won mission, so that the win is seen before the page covers it.
//   "openDeathMenu"   changes to the death page, whose showing stops the clock. The game manager
//                     asks for it one second after the death, so that the crash is seen first.
//   "onRestartGame"   loads the scene named by GameSettings.gameScene and sends
//                     "restart_<game mode>_<selected vehicle>".
//   "onOpenMainMenu"  loads the scene named by GameSettings.menuScene.
//
// Before its first frame it pauses the menu music, which plays on across scenes, and shows the
// in-flight display; every frame it feeds the display the flight's speed and height.
//
// The back key (Escape on a desktop) pauses the flight, as the pause button does; on the pause
// page it continues, on the settings page it goes back to the pause page. The death, win and
// loading pages have nothing to go back to.
//
// Main thread only.
#include "contracts/WorldPoints.h"
#include "game/GameScreens.h"
#include "platform/core/Object.h"
#include "ui/MenuController.h"
#include "ui/PageEngineScript.h"

namespace platform {
template <class T>
class ClassBuilder;
}

class GameUIScript;
class PlayerUIMessageScript;

class GameMenuController : public MenuController<GameMenuController>,
                           public GameScreens,
                           public Aerolith::HomePositionScript::Offer {
public:
    ~GameMenuController() override {
        unregisterScreens();
        if (Aerolith::HomePositionScript::offer == this) Aerolith::HomePositionScript::offer = nullptr;
    }

    platform::Ref<Aerolith::UI::PageEngineScript> pageEngine;  // the world UI's engine, set in the scene
    platform::Ref<PlayerUIMessageScript> playerUIMessage;       // the message line, set in the scene
    platform::Ref<GameUIScript> cachedUI;

    // The in-flight display page; looked up again once the cached one is gone. Null without one.
    GameUIScript* ui();

    void openWinMenu();
    void openDeathMenu();
    void onRestartGame();
    void onOpenMainMenu();

    // The game manager's endings and job messages.
    void showPlayerMessage(std::string_view message, platform::Color color, float seconds) override;
    void openWinMenuAfter(float delay) override { invokeMethod("openWinMenu", delay); }
    void openDeathMenuAfter(float delay) override { invokeMethod("openDeathMenu", delay); }
    // The contract pages; the result pages hide the display's contract details first.
    void onEnterGetContractPosition() override;
    void onContractFinished() override;
    void onContractFailed() override;
    ContractDisplay* contractDisplay() override;

    // A home's pad: the buy page, or the save page once it is owned.
    void offerHome(Aerolith::HomePositionScript& home) override;

    void awake() override {
        MenuController::awake();
        registerScreens();
        Aerolith::HomePositionScript::offer = this;
    }
    void start() override;
    void update() override;
    void backButtonPressed() override;

    static void reflect(platform::ClassBuilder<GameMenuController>& b);
};
