/*
 * Stops game time and the game sounds when the page is shown, and turns its buttons into page
 * changes. The first show binds the buttons to the handlers; later shows skip that and only pause
 * again. Continue and Back both return to the in-flight display, while Retry and Menu call
 * GameManager first and then switch to the loading page. No handler here restarts the clock
 * itself, so a new way out of this page must lead somewhere that does.
 */
#include "ui/PausePageScript.h"

#include <memory>
#include <string>

#include "audio/SoundEffects.h"
#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "progress/Registry.h"
#include "services/NativeController.h"
#include "ui/GameUIScript.h"
#include "ui/LoadingPageScript.h"
#include "ui/MapBigScript.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"
#include "ui/SettingsPageScript.h"

namespace Aerolith::UI {

void PausePageScript::show() {
    AbstractUIScript::show();
    // Binding happens once per page object, while the pause below runs on every show, also when
    // coming back from the map or the settings.
    if (!buttonsBound_) {
        buttonsBound_ = true;
        bindPageButtons<PausePageScript>(
            *this, {{"Continue", &PausePageScript::onContinue, &SoundEffects::buttonClick3},
                    {"Back", &PausePageScript::onBack, &SoundEffects::buttonClick2},
                    {"Map", &PausePageScript::onMap, &SoundEffects::buttonClick2},
                    {"Settings", &PausePageScript::onSettings, &SoundEffects::buttonClick3},
                    {"Retry", &PausePageScript::onRetry, &SoundEffects::buttonClick},
                    {"Menu", &PausePageScript::onMenu, &SoundEffects::buttonClick}});
    }
    TimerUtil::pause();
    SoundEffects::pauseGameSounds(true);
}

// The pause made in show() is not undone here, because this page is also hidden on the way to the
// map and the settings.
void PausePageScript::hide() { AbstractUIScript::hide(); }

// The in-flight display's showing releases the clock.
void PausePageScript::onContinue() { changePage<GameUIScript>(); }

void PausePageScript::onBack() { changePage<GameUIScript>(); }

void PausePageScript::onMap() { changePage<MapBigScript>(); }

void PausePageScript::onSettings() { changePage<SettingsPageScript>(); }

void PausePageScript::onRetry() {
    GameManager::reloadGame();
    changePage<LoadingPageScript>();
    // The event name joins the mode's enum name and the selected vehicle, so renaming a GameMode
    // value also changes what is reported.
    NativeController::trackEvent("restart_" + std::string(platform::enumName(GameManager::instance().gameMode)) + "_" +
                                 Registry::getSelectedVehicle());
    // adsUtil can be null; the retry then goes on without an advert.
    if (NativeController::adsUtil) NativeController::adsUtil->showInterstitial();
}

// Unlike the death page's, no advert: the player chose to leave.
void PausePageScript::onMenu() {
    GameManager::loadMenu();
    changePage<LoadingPageScript>();
}

void PausePageScript::reflect(platform::ClassBuilder<PausePageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.operation("onContinue", &PausePageScript::onContinue);
    b.operation("onBack", &PausePageScript::onBack);
    b.operation("onMap", &PausePageScript::onMap);
    b.operation("onSettings", &PausePageScript::onSettings);
    b.operation("onRetry", &PausePageScript::onRetry);
    b.operation("onMenu", &PausePageScript::onMenu);
}

}  // namespace Aerolith::UI
