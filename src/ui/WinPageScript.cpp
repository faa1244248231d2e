/*
 * Fills in the win page from the game manager's current level and last star count, then pauses the
 * music and the timer. The three buttons lead on from there: each asks GameManager for a load and
 * switches to the loading page. Whether a next level exists is asked of LevelProgress both when
 * the page shows and when the button is pressed.
 */
#include "ui/WinPageScript.h"

#include <string>

#include "audio/MusicScript.h"
#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"
#include "services/NativeController.h"
#include "ui/LevelProgress.h"
#include "ui/LoadingPageScript.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"

namespace Aerolith::UI {

void WinPageScript::show() {
    AbstractUIScript::show();
    // show() runs each time the page appears, but the buttons need binding just once; the flag is
    // never cleared.
    if (!buttonsBound_) {
        buttonsBound_ = true;
        bindPageButtons<WinPageScript>(*this, {{"Next", &WinPageScript::onNext, &SoundEffects::buttonClick},
                                               {"Retry", &WinPageScript::onRetry, &SoundEffects::buttonClick},
                                               {"Menu", &WinPageScript::onMenu, &SoundEffects::buttonClick}});
    }
    GameManager& manager = GameManager::instance();
    const Level* level = manager.currentLevel.get();
    setPageText(levelText, level ? level->name : std::string());
    // With a rating of 2 and three images, indices 0 and 1 get the lit colour and index 2 the
    // unlit one. An empty reference is skipped but still uses up its index.
    for (size_t i = 0; i < stars.size(); ++i) {
        if (platform::UIImage* star = stars[i].get()) {
            star->setColor(static_cast<int>(i) < manager.lastWinStars ? starOnColor : starOffColor);
        }
    }
    setPageObjectShown(nextButton, level && LevelProgress::next(*level));
    MusicScript::pause();
    TimerUtil::pause();
}

void WinPageScript::onNext() {
    const Level* level = GameManager::instance().currentLevel.get();
    auto next = level ? LevelProgress::next(*level) : nullptr;
    // Leaves before the page changes, so without a next level the player stays here instead of
    // being stranded on the loading page.
    if (!next) return;
    changePage<LoadingPageScript>();
    GameManager::loadLevel(LevelProgress::modeOf(*next), std::move(next));
}

void WinPageScript::onRetry() {
    GameManager::reloadGame();
    changePage<LoadingPageScript>();
}

void WinPageScript::onMenu() {
    GameManager::loadMenu();
    changePage<LoadingPageScript>();
    // adsUtil may be unset; the way to the menu is then the same, just without the advert.
    if (NativeController::adsUtil) NativeController::adsUtil->showInterstitial();
}

void WinPageScript::reflect(platform::ClassBuilder<WinPageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("levelText", &WinPageScript::levelText);
    b.field("stars", &WinPageScript::stars);
    b.field("starOnColor", &WinPageScript::starOnColor);
    b.field("starOffColor", &WinPageScript::starOffColor);
    b.field("nextButton", &WinPageScript::nextButton);
    b.operation("onNext", &WinPageScript::onNext);
    b.operation("onRetry", &WinPageScript::onRetry);
    b.operation("onMenu", &WinPageScript::onMenu);
}

}  // namespace Aerolith::UI
