/*
 * Runs the menu page where the player browses, buys and flies helicopters. awake() binds the
 * buttons and then calls show(), which refreshes the showcase, the player's figures and the
 * helicopter's details. The page keeps no copy of the chosen helicopter: sethelicopterInfo() and
 * onBuy() ask GameManager for it each time, so a handler that changes the choice or its ownership
 * has to call the refresh afterwards. The remaining handlers switch page, and two of them also
 * start a scene load.
 */
#include "ui/HomePageScript.h"

#include <memory>
#include <string>

#include "audio/MusicScript.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/gui/Widgets.h"
#include "progress/HelicopterDataScript.h"
#include "progress/PlayerModel.h"
#include "services/NativeController.h"
#include "ui/CustomizePageScript.h"
#include "ui/LoadingPageScript.h"
#include "ui/MapBigScript.h"
#include "ui/MissionsPageScript.h"
#include "ui/MenuWorldController.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"
#include "ui/SettingsPageScript.h"
#include "ui/SliderUIScript.h"

namespace Aerolith::UI {

namespace {

void showRating(const platform::Ref<SliderUIScript>& bar, float rating) {
    if (SliderUIScript* shown = bar.get()) shown->init(rating);
}

// The arrows pass +1 or -1; show() passes 0 to present the current choice without moving on. Does
// nothing in a scene with no showcase.
void stepShowcase(int step) {
    if (MenuWorldController* showcase = MenuWorldController::instance.get()) showcase->setPlane(step);
}

}  // namespace

// The quoted strings are the names the members are registered under, separate from the C++
// identifiers. Renaming a member, even to tidy the spelling of buyElemetns, does not call for
// changing its string.
void HomePageScript::reflect(platform::ClassBuilder<HomePageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("rankText", &HomePageScript::rankText);
    b.field("moneyText", &HomePageScript::moneyText);
    b.field("helicopterNameText", &HomePageScript::helicopterNameText);
    b.field("helicopterSpeedSlider", &HomePageScript::helicopterSpeedSlider);
    b.field("helicopterEngineSlider", &HomePageScript::helicopterEngineSlider);
    b.field("helicopterHandlingSlider", &HomePageScript::helicopterHandlingSlider);
    b.field("playButton", &HomePageScript::playButton);
    b.field("customizeButton", &HomePageScript::customizeButton);
    b.field("buyElemetns", &HomePageScript::buyElemetns);
    b.field("helicopterPriceText", &HomePageScript::helicopterPriceText);
    b.field("noMoneyPopUp", &HomePageScript::noMoneyPopUp);
    b.field("settingsButton", &HomePageScript::settingsButton);
    b.operation("onRightArrow", &HomePageScript::onRightArrow);
    b.operation("onLeftArrow", &HomePageScript::onLeftArrow);
    b.operation("onBuy", &HomePageScript::onBuy);
    b.operation("onClickSettings", &HomePageScript::onClickSettings);
    b.operation("onClickCustomize", &HomePageScript::onClickCustomize);
    b.operation("onMap", &HomePageScript::onMap);
    b.operation("onMissions", &HomePageScript::onMissions);
    b.operation("onPlay", &HomePageScript::onPlay);
    b.operation("onFreeMode", &HomePageScript::onFreeMode);
    b.operation("onCloseNoMoney", &HomePageScript::onCloseNoMoney);
}

void HomePageScript::awake() {
    // "Buy" names no click sound here because onBuy() plays one of two sounds itself, depending on
    // how the purchase ends.
    bindPageButtons<HomePageScript>(
        *this, {{"Next", &HomePageScript::onRightArrow, &SoundEffects::buttonClick2},
                {"Previous", &HomePageScript::onLeftArrow, &SoundEffects::buttonClick2},
                {"Buy", &HomePageScript::onBuy},
                {"Settings", &HomePageScript::onClickSettings, &SoundEffects::buttonClick2},
                {"Customize", &HomePageScript::onClickCustomize, &SoundEffects::buttonClick2},
                {"Map", &HomePageScript::onMap, &SoundEffects::buttonClick2},
                {"Missions", &HomePageScript::onMissions, &SoundEffects::buttonClick2},
                {"Play", &HomePageScript::onPlay, &SoundEffects::buttonClick2},
                {"FreeMode", &HomePageScript::onFreeMode, &SoundEffects::buttonClick2},
                {"Close", &HomePageScript::onCloseNoMoney, &SoundEffects::pauseSound}});
    const PageEngineScript* engine = pageEngine.get();
    // With no page engine the button is hidden too, since there is nothing to look the settings
    // page up in.
    setPageObjectShown(settingsButton, engine && engine->getPage<SettingsPageScript>());
    show();
}

void HomePageScript::show() {
    AbstractUIScript::show();
    // The menu music plays on across scenes and a flight paused it; the menu is where it plays.
    MusicScript::resume();
    // Stepped before sethelicopterInfo(), the same order as in the arrow handlers, so the details
    // are read after the showcase has been set.
    stepShowcase(0);
    setPlayerInfo();
    sethelicopterInfo();
}

void HomePageScript::setPlayerInfo() {
    setPageText(rankText, std::to_string(PlayerModel::stars()));
    setPageText(moneyText, std::to_string(PlayerModel::coins()));
}

// Without data for the current helicopter it returns early, and the texts, bars and buttons keep
// what they last showed.
void HomePageScript::sethelicopterInfo() {
    const std::shared_ptr<HelicopterDataScript> data = GameManager::instance().getCurrentHelicopterData();
    if (!data) return;
    const HelicopterParams params = data->getParams();
    setPageText(helicopterNameText, params.shownName());
    showRating(helicopterSpeedSlider, params.speed);
    showRating(helicopterEngineSlider, params.engine);
    showRating(helicopterHandlingSlider, params.controls);
    const bool bought = data->isBought();
    // One flag drives all three, so the buying elements never show together with the play and
    // customise buttons. The price below is written for an owned helicopter as well.
    setPageObjectShown(buyElemetns, !bought);
    setPageObjectShown(playButton, bought);
    setPageObjectShown(customizeButton, bought);
    setPageText(helicopterPriceText, std::to_string(params.price));
}

void HomePageScript::onRightArrow() {
    stepShowcase(+1);
    sethelicopterInfo();
}

void HomePageScript::onLeftArrow() {
    stepShowcase(-1);
    sethelicopterInfo();
}

void HomePageScript::onBuy() {
    const std::shared_ptr<HelicopterDataScript> data = GameManager::instance().getCurrentHelicopterData();
    // A purchase changes both ownership and coins, so both refreshes are needed: the first swaps
    // the buying elements for the play button, the second updates the balance. Missing data and a
    // refused purchase both fall through to the failure sound and the notice.
    if (data && data->buy()) {
        playPageSound(&SoundEffects::unlockedSound);
        sethelicopterInfo();
        setPlayerInfo();
        return;
    }
    playPageSound(&SoundEffects::unlockedFailedSound);
    setPageObjectShown(noMoneyPopUp, true);
}

void HomePageScript::onClickSettings() { changePage<SettingsPageScript>(); }

void HomePageScript::onClickCustomize() { changePage<CustomizePageScript>(); }

void HomePageScript::onMap() { changePage<MapBigScript>(); }

void HomePageScript::onMissions() { changePage<MissionsPageScript>(); }

// The loading page goes up first, so it already covers the menu when the load starts and the
// interstitial is requested. Ownership is not tested here; sethelicopterInfo() shows playButton
// only for an owned helicopter.
void HomePageScript::onPlay() {
    changePage<LoadingPageScript>();
    GameManager::loadGame();
    NativeController::showInterstitial();
}

// Keeps the same order as onPlay(); only the load it starts differs.
void HomePageScript::onFreeMode() {
    changePage<LoadingPageScript>();
    GameManager::loadFreeMode();
    NativeController::showInterstitial();
}

// The only place in this page that hides the notice; show() leaves it as it stands.
void HomePageScript::onCloseNoMoney() { setPageObjectShown(noMoneyPopUp, false); }

}  // namespace Aerolith::UI
