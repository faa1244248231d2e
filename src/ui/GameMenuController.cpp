/*
 * Connects the flight to the pages of the world UI: requests arrive as calls on this controller
 * and leave as page changes on pageEngine. Each frame the back key is handled first, then speed
 * and height go from GameplayData to the display. Page requests do nothing when there is no
 * engine, so callers need no test of their own. Scene loads go through SceneLoaderScript and do
 * not need the engine.
 */
#include "ui/GameMenuController.h"

#include <string>

#include "audio/MusicScript.h"
#include "game/GameManager.h"
#include "game/SceneLoaderScript.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/Input.h"
#include "progress/GameSettings.h"
#include "progress/GameplayData.h"
#include "progress/Registry.h"
#include "services/NativeController.h"
#include "ui/ContractPages.h"
#include "ui/DeathPageScript.h"
#include "ui/GameUIScript.h"
#include "ui/MapBigScript.h"
#include "ui/PausePageScript.h"
#include "ui/PlayerUIMessageScript.h"
#include "ui/SettingsPageScript.h"
#include "ui/WinPageScript.h"

void GameMenuController::start() {
    MusicScript::pause();
    // Without an engine every page request of the flight would be lost without a word.
    Aerolith::UI::PageEngineScript* engine = pageEngine.get();
    if (!engine) {
        platform::Log::warning("\"" + name() + "\": GameMenuController has no pageEngine; no page will open");
        return;
    }
    engine->change<GameUIScript>();
}

void GameMenuController::update() {
    // Ahead of the display lookup, so the back key is handled even when there is no display to
    // feed.
    if (platform::Input::getKeyDown(platform::Key::Escape)) backButtonPressed();
    GameUIScript* display = ui();
    if (!display) return;
    const GameplayData& flight = GameplayData::instance();
    display->setSpeed(flight.flightSpeed);
    display->setHeight(flight.flightAltitude);
}

void GameMenuController::backButtonPressed() {
    MenuController::backButtonPressed();
    Aerolith::UI::PageEngineScript* engine = pageEngine.get();
    Aerolith::UI::AbstractUIScript* page = engine ? engine->currentPage() : nullptr;
    // A hidden page takes no back press, so the key cannot trigger its action unseen.
    if (!page || !page->isVisible()) return;
    // The page's real type decides, and a page that matches no case ignores the press. The first
    // match wins, so a page class derived from one listed here would need its test placed before
    // that one.
    if (auto* display = dynamic_cast<GameUIScript*>(page)) {
        display->onPause();
    } else if (auto* pause = dynamic_cast<Aerolith::UI::PausePageScript*>(page)) {
        pause->onContinue();
    } else if (auto* settings = dynamic_cast<Aerolith::UI::SettingsPageScript*>(page)) {
        settings->onBack();
    } else if (auto* offers = dynamic_cast<Aerolith::UI::ContractsPageScript*>(page)) {
        // A notice over the offers closes first; the offers are left with the next press.
        Aerolith::UI::NoMoneyScript* notice = offers->noMoneyPage.get();
        if (notice && notice->gameObject().activeSelf()) {
            notice->onClose();
        } else {
            offers->onBack();
        }
    } else if (auto* finished = dynamic_cast<Aerolith::UI::ContractFinishedPageScript*>(page)) {
        finished->onContinue();
    } else if (auto* failed = dynamic_cast<Aerolith::UI::ContractFailedPageScript*>(page)) {
        failed->onBack();
    } else if (auto* buy = dynamic_cast<Aerolith::UI::BuyHomeUIScript*>(page)) {
        Aerolith::UI::NoMoneyScript* notice = buy->noMoneyPage.get();
        // Same two steps as for the offers: the first press closes the notice, the next leaves the
        // page.
        if (notice && notice->gameObject().activeSelf()) {
            notice->onClose();
        } else {
            buy->onBack();
        }
    } else if (auto* save = dynamic_cast<Aerolith::UI::SaveHomeUIScript*>(page)) {
        save->onBack();
    } else if (auto* map = dynamic_cast<Aerolith::UI::MapBigScript*>(page)) {
        map->backPressed();
    }
}

// Outside the world (no message line) nobody would see it.
void GameMenuController::showPlayerMessage(std::string_view message, platform::Color color, float seconds) {
    if (PlayerUIMessageScript* line = playerUIMessage.get()) line->showMessage(message, color, seconds);
}

GameUIScript* GameMenuController::ui() {
    // update() asks every frame, so the engine is searched only while the cached reference is
    // empty. A failed search leaves it empty and is repeated on the next call.
    if (GameUIScript* cached = cachedUI.get()) return cached;
    Aerolith::UI::PageEngineScript* engine = pageEngine.get();
    if (!engine) return nullptr;
    cachedUI = dynamic_cast<GameUIScript*>(engine->getPage<GameUIScript>());
    return cachedUI.get();
}

void GameMenuController::openWinMenu() {
    if (Aerolith::UI::PageEngineScript* engine = pageEngine.get()) engine->change<Aerolith::UI::WinPageScript>();
}

void GameMenuController::onEnterGetContractPosition() {
    if (Aerolith::UI::PageEngineScript* engine = pageEngine.get()) engine->change<Aerolith::UI::ContractsPageScript>();
}

void GameMenuController::onContractFinished() {
    // A missing display skips only the hiding; the result page still opens.
    if (GameUIScript* display = ui()) display->disableContractDetails();
    if (Aerolith::UI::PageEngineScript* engine = pageEngine.get())
        engine->change<Aerolith::UI::ContractFinishedPageScript>();
}

void GameMenuController::onContractFailed() {
    if (GameUIScript* display = ui()) display->disableContractDetails();
    if (Aerolith::UI::PageEngineScript* engine = pageEngine.get()) engine->change<Aerolith::UI::ContractFailedPageScript>();
}

// The display page itself serves as the contract display, so this is null whenever ui() is.
ContractDisplay* GameMenuController::contractDisplay() { return ui(); }

void GameMenuController::offerHome(Aerolith::HomePositionScript& home) {
    Aerolith::UI::PageEngineScript* engine = pageEngine.get();
    if (!engine) return;
    if (home.isBought()) {
        // Set before the change, so the page already has its home when it is shown.
        if (auto* page = engine->getPage<Aerolith::UI::SaveHomeUIScript>()) page->home = &home;
        engine->change<Aerolith::UI::SaveHomeUIScript>();
    } else {
        if (auto* page = engine->getPage<Aerolith::UI::BuyHomeUIScript>()) page->home = &home;
        engine->change<Aerolith::UI::BuyHomeUIScript>();
    }
}

void GameMenuController::openDeathMenu() {
    if (Aerolith::UI::PageEngineScript* engine = pageEngine.get()) engine->change<Aerolith::UI::DeathPageScript>();
}

void GameMenuController::onRestartGame() {
    // Takes the scene from GameSettings, whereas the death page's retry calls restartScene(); both
    // send an event of the same form.
    Aerolith::SceneLoaderScript::loadScene(Aerolith::GameSettings::instance().gameScene);
    NativeController::trackEvent("restart_" + std::string(platform::enumName(GameManager::instance().gameMode)) + "_" +
                                 Registry::getSelectedVehicle());
}

void GameMenuController::onOpenMainMenu() {
    Aerolith::SceneLoaderScript::loadScene(Aerolith::GameSettings::instance().menuScene);
}

void GameMenuController::reflect(platform::ClassBuilder<GameMenuController>& b) {
    // cachedUI is left out because ui() finds it at run time.
    b.field("pageEngine", &GameMenuController::pageEngine);
    b.field("playerUIMessage", &GameMenuController::playerUIMessage);
    // openWinMenuAfter() and openDeathMenuAfter() pass the next two names to invokeMethod as text,
    // so a name changed here must change there too, or the delayed call no longer matches its
    // operation.
    b.operation("openWinMenu", &GameMenuController::openWinMenu);
    b.operation("openDeathMenu", &GameMenuController::openDeathMenu);
    b.operation("onRestartGame", &GameMenuController::onRestartGame);
    b.operation("onOpenMainMenu", &GameMenuController::onOpenMainMenu);
}
