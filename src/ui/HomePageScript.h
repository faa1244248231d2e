#pragma once
// The main menu's first page, over the helicopter showcase: the player's coins and stars, the
// chosen helicopter's name, price and ratings, arrows to browse the helicopters, and the way on
// from there: a job flight or a free flight with an owned helicopter, buying one that is not
// owned, the customise page and the settings.
//
// Buttons below the page are bound by object name when the page is created: "Previous" and
// "Next" (the arrows), "Buy", "Play", "FreeMode", "Customize", "Settings", "Map" (the big map),
// "Missions" (the missions and training page),
// and "Close" inside the notice that coins are short. The settings button (settingsButton) shows
// only in a scene that holds a settings page, so it never leads to an empty screen.
//
// Main thread only.
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Text;
}  // namespace platform

namespace Aerolith::UI {

class SliderUIScript;

class HomePageScript : public AbstractUIScript {
public:
    platform::Ref<platform::Text> rankText;   // stars; may be empty
    platform::Ref<platform::Text> moneyText;  // coins; may be empty
    platform::Ref<platform::Text> helicopterNameText;
    // Display-only rating bars, 0..1 shown as per cent.
    platform::Ref<SliderUIScript> helicopterSpeedSlider;
    platform::Ref<SliderUIScript> helicopterEngineSlider;
    platform::Ref<SliderUIScript> helicopterHandlingSlider;
    platform::Ref<platform::GameObject> playButton;       // shown while the helicopter is owned
    platform::Ref<platform::GameObject> customizeButton;  // likewise
    platform::Ref<platform::GameObject> buyElemetns;      // shown while it is not
    platform::Ref<platform::Text> helicopterPriceText;
    platform::Ref<platform::GameObject> noMoneyPopUp;
    platform::Ref<platform::GameObject> settingsButton;

    static void reflect(platform::ClassBuilder<HomePageScript>& b);

    // Refreshes everything and shows the chosen helicopter on the showcase.
    void show() override;
    void setPlayerInfo();
    void sethelicopterInfo();

    void onRightArrow();
    void onLeftArrow();
    void onBuy();
    void onClickSettings();
    void onClickCustomize();
    void onMap();
    // The missions and training levels (flown in the aeroplanes, whatever helicopter is chosen).
    void onMissions();
    void onPlay();
    void onFreeMode();
    void onCloseNoMoney();

    void awake() override;
};

}  // namespace Aerolith::UI
