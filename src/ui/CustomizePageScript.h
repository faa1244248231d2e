#pragma once
// The customise page of the main menu: the chosen helicopter's paints as a row of slots, a
// preview of the selected paint on the showcase model, buying a locked paint with stars, and for
// an owned paint two sliders for its smoothness and metal look. A locked paint can be previewed
// but is never stored as the helicopter's paint; leaving the page puts the stored one back.
//
// Buttons below the page are bound by object name the first time the page shows: "Previous" and
// "Next" (the arrows), "Buy", "Back", and "Close" inside the notice that stars are short.
//
// Main thread only.
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

class HelicopterColorData;

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Slider;
class Text;
}  // namespace platform

namespace Aerolith::UI {

class CustomizeItemScript;

class CustomizePageScript : public AbstractUIScript {
public:
    platform::Ref<platform::Text> helicopterNameText;
    platform::Ref<platform::Text> starsText;
    platform::Ref<platform::Text> moneyText;
    platform::Ref<platform::Text> colorPriceText;
    std::vector<platform::Ref<CustomizeItemScript>> customizeItems;  // the visible slots
    platform::Ref<platform::GameObject> buyColorItems;  // shown while the selected paint is locked
    platform::Ref<platform::Slider> smoothnessSlider;
    platform::Ref<platform::Slider> metalicSlider;
    platform::Ref<platform::GameObject> noMoneyPopUp;

    // Refreshed each time the page is shown: every paint of the chosen helicopter, by index.
    std::vector<std::shared_ptr<HelicopterColorData>> colorsData;
    std::shared_ptr<HelicopterColorData> currentColor;

    static void reflect(platform::ClassBuilder<CustomizePageScript>& b);

    void show() override;
    void setColorItems();
    void setPlayerInfo();
    void setColorSliders();
    void onColorSelect(const std::shared_ptr<HelicopterColorData>& colorData);
    void onLeftArrow();
    void onRightArrow();
    void onChangeSmoothness(float value);
    void onChangeMetalic(float value);
    void onBuyColor();
    void onBackMainManu();
    void onCloseNoMoney();

private:
    void bindControls();
    // The paint at `position` of colorsData, wrapped into range.
    void selectAt(int position);

    bool controlsBound_ = false;
};

}  // namespace Aerolith::UI
