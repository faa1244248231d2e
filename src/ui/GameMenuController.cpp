#include "ui/GameMenuController.h"

#include <string>

#include "game/GameManager.h"
#include "game/SceneLoaderScript.h"
#include "platform/Enums.h"
#include "platform/Fields.h"
#include "platform/Log.h"
#include "progress/GameSettings.h"
#include "progress/Registry.h"
#include "services/NativeController.h"
#include "ui/DeathPageScript.h"
#include "ui/WinPageScript.h"

void GameMenuController::start() {
    // Without an engine every page request of the flight would be lost without a word.
    if (!pageEngine) platform::Log::warning("\"" + name() + "\": GameMenuController has no pageEngine; no page will open");
}

void GameMenuController::openWinMenu() {
    if (Aerolith::UI::PageEngineScript* engine = pageEngine.get()) engine->change<Aerolith::UI::WinPageScript>();
}

void GameMenuController::openDeathMenu() {
    if (Aerolith::UI::PageEngineScript* engine = pageEngine.get()) engine->change<Aerolith::UI::DeathPageScript>();
}

void GameMenuController::onRestartGame() {
    Aerolith::SceneLoaderScript::loadScene(Aerolith::GameSettings::instance().gameScene);
    NativeController::trackEvent("restart_" + std::string(platform::enumName(GameManager::instance().gameMode)) + "_" +
                                 Registry::getSelectedVehicle());
}

void GameMenuController::onOpenMainMenu() {
    Aerolith::SceneLoaderScript::loadScene(Aerolith::GameSettings::instance().menuScene);
}

void GameMenuController::reflect(platform::ClassBuilder<GameMenuController>& b) {
    b.field("pageEngine", &GameMenuController::pageEngine);
    b.operation("openWinMenu", &GameMenuController::openWinMenu);
    b.operation("openDeathMenu", &GameMenuController::openDeathMenu);
    b.operation("onRestartGame", &GameMenuController::onRestartGame);
    b.operation("onOpenMainMenu", &GameMenuController::onOpenMainMenu);
}
