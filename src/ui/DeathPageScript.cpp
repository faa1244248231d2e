/*
 * Shows the balances and the reason for the loss when a flight ends, then pauses the music and the
 * clock. The first show() binds the buttons and keeps the designed texts, which later shows put
 * back unless time ran out. Both buttons ask for a scene, bring up the loading page and request an
 * advertisement last.
 */
#include "ui/DeathPageScript.h"

#include <string>

#include "audio/MusicScript.h"
#include "audio/SoundEffects.h"
#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "game/SceneLoaderScript.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "platform/gui/Widgets.h"
#include "progress/PlayerModel.h"
#include "progress/Registry.h"
#include "services/NativeController.h"
#include "ui/LoadingPageScript.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"

namespace Aerolith::UI {

namespace {

// Without an ads service the buttons still do the rest of their work.
void showInterstitial() {
    if (NativeController::adsUtil) NativeController::adsUtil->showInterstitial();
}

}  // namespace

void DeathPageScript::show() {
    AbstractUIScript::show();
    if (!buttonsBound_) {
        buttonsBound_ = true;
        bindPageButtons<DeathPageScript>(
            *this, {{"Retry", &DeathPageScript::onRetry, &SoundEffects::buttonClick},
                    {"Menu", &DeathPageScript::onMenu, &SoundEffects::buttonClick}});
        // Copied before the lines below can overwrite them; taken on a later show, the copy might
        // be the time-out wording.
        if (platform::Text* text = titleText.get()) designedTitle_ = text->text();
        if (platform::Text* text = subtitleText.get()) designedSubtitle_ = text->text();
    }
    const bool outOfTime = GameManager::instance().lastDeathReason == DeathReason::TIME;
    // Both cases write the text, so a time-out heading does not linger when the page shows again
    // for another reason.
    setPageText(titleText, outOfTime ? "TIME IS UP" : designedTitle_);
    setPageText(subtitleText, outOfTime ? "The level's time ran out" : designedSubtitle_);
    // Read now, not when the page was made: the flight's reward or fee is already booked.
    if (platform::Text* text = moneyText.get()) text->setText(std::to_string(PlayerModel::coins()));
    if (platform::Text* text = starsText.get()) text->setText(std::to_string(PlayerModel::stars()));
    MusicScript::pause();
    TimerUtil::pause();
}

void DeathPageScript::onRetry() {
    SceneLoaderScript::restartScene();
    changePage<LoadingPageScript>();
    NativeController::trackEvent("restart_" + std::string(platform::enumName(GameManager::instance().gameMode)) + "_" +
                                 Registry::getSelectedVehicle());
    showInterstitial();
}

void DeathPageScript::onMenu() {
    SceneLoaderScript::loadScene(Scenes::OrlenMenu);
    changePage<LoadingPageScript>();
    showInterstitial();
}

// The bound flag and the designed texts are left out, as show() fills them at run time.
void DeathPageScript::reflect(platform::ClassBuilder<DeathPageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("moneyText", &DeathPageScript::moneyText);
    b.field("starsText", &DeathPageScript::starsText);
    b.field("titleText", &DeathPageScript::titleText);
    b.field("subtitleText", &DeathPageScript::subtitleText);
    b.operation("onRetry", &DeathPageScript::onRetry);
    b.operation("onMenu", &DeathPageScript::onMenu);
}

}  // namespace Aerolith::UI
