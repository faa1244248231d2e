/*
 * Runs the paint page around one field, currentColor: show() reloads the paints and settles it,
 * and the arrows, slots and a purchase change it through onColorSelect. That method repaints the
 * showcase, stores an owned paint, then redraws slots and sliders. The redraw methods read
 * colorsData and currentColor, so both must be set before they run.
 */
#include "ui/CustomizePageScript.h"

#include <string>

#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/gui/Widgets.h"
#include "progress/HelicopterColorData.h"
#include "progress/HelicopterDataScript.h"
#include "progress/PlayerModel.h"
#include "ui/CustomizeItemScript.h"
#include "ui/HomePageScript.h"
#include "ui/MenuWorldController.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"

namespace Aerolith::UI {

namespace {

void paintShowcase(const std::shared_ptr<HelicopterColorData>& paint) {
    MenuWorldController* showcase = MenuWorldController::instance.get();
    if (showcase && paint) showcase->changeHelicopterColor(paint->material());
}

}  // namespace

void CustomizePageScript::reflect(platform::ClassBuilder<CustomizePageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("helicopterNameText", &CustomizePageScript::helicopterNameText);
    b.field("starsText", &CustomizePageScript::starsText);
    b.field("moneyText", &CustomizePageScript::moneyText);
    b.field("colorPriceText", &CustomizePageScript::colorPriceText);
    b.field("customizeItems", &CustomizePageScript::customizeItems);
    b.field("buyColorItems", &CustomizePageScript::buyColorItems);
    b.field("smoothnessSlider", &CustomizePageScript::smoothnessSlider);
    b.field("metalicSlider", &CustomizePageScript::metalicSlider);
    b.field("noMoneyPopUp", &CustomizePageScript::noMoneyPopUp);
    b.operation("onLeftArrow", &CustomizePageScript::onLeftArrow);
    b.operation("onRightArrow", &CustomizePageScript::onRightArrow);
    b.operation("onBuyColor", &CustomizePageScript::onBuyColor);
    b.operation("onBackMainManu", &CustomizePageScript::onBackMainManu);
    b.operation("onCloseNoMoney", &CustomizePageScript::onCloseNoMoney);
}

void CustomizePageScript::bindControls() {
    // show() calls this while the flag is false. A second run would add further slider listeners,
    // and one drag would then set the value twice.
    controlsBound_ = true;
    // "Buy" names no sound here because onBuyColor picks one by the outcome.
    bindPageButtons<CustomizePageScript>(
        *this, {{"Previous", &CustomizePageScript::onLeftArrow, &SoundEffects::buttonClick2},
                {"Next", &CustomizePageScript::onRightArrow, &SoundEffects::buttonClick2},
                {"Buy", &CustomizePageScript::onBuyColor},
                {"Back", &CustomizePageScript::onBackMainManu, &SoundEffects::buttonClick2},
                {"Close", &CustomizePageScript::onCloseNoMoney, &SoundEffects::pauseSound}});
    // The sliders are set from code without notifying (setColorSliders), so these hear only the
    // player.
    if (platform::Slider* slider = smoothnessSlider.get())
        slider->onValueChanged.addListener([this](float value) { onChangeSmoothness(value); });
    if (platform::Slider* slider = metalicSlider.get())
        slider->onValueChanged.addListener([this](float value) { onChangeMetalic(value); });
}

void CustomizePageScript::show() {
    AbstractUIScript::show();
    if (!controlsBound_) bindControls();
    const std::shared_ptr<HelicopterDataScript> data = GameManager::instance().getCurrentHelicopterData();
    // Emptied first, so that without helicopter data setColorItems hides the slots and
    // setColorSliders the sliders, instead of showing the previous helicopter's paints.
    colorsData.clear();
    currentColor.reset();
    if (data) {
        setPageText(helicopterNameText, data->getParams().shownName());
        colorsData = data->getHelicopterAllColorsData();
        // With five paints, 4 picks the last one, while -1 or 5 falls back to the first. The
        // fallback sets currentColor and leaves the stored index alone.
        const int stored = data->colorIndex();
        // A stored index without a paint (a catalogue changed since) shows the first paint.
        if (stored >= 0 && stored < static_cast<int>(colorsData.size())) currentColor = colorsData[static_cast<size_t>(stored)];
        else if (!colorsData.empty()) currentColor = colorsData.front();
    }
    setColorItems();
    setPlayerInfo();
    setColorSliders();
}

void CustomizePageScript::setColorItems() {
    for (size_t i = 0; i < customizeItems.size(); ++i) {
        CustomizeItemScript* slot = customizeItems[i].get();
        if (!slot) continue;
        // Slot i shows paint i. With six slots and four paints, slots 4 and 5 are hidden; paints
        // beyond the last slot can still be reached with the arrows.
        if (i >= colorsData.size()) {
            slot->hide();
            continue;
        }
        const std::shared_ptr<HelicopterColorData>& paint = colorsData[i];
        const bool selected = currentColor && paint->index == currentColor->index;
        // Choosing a slot comes back through onColorSelect, which runs this loop again so that the
        // old slot loses its mark and the new one gains it.
        slot->show(paint, selected, [this](const std::shared_ptr<HelicopterColorData>& chosen) { onColorSelect(chosen); });
        // Limited to the selected slot, or the last paint in the row would decide whether the buy
        // controls show.
        if (selected) setPageObjectShown(buyColorItems, !paint->isbought());
    }
}

void CustomizePageScript::setPlayerInfo() {
    setPageText(starsText, std::to_string(PlayerModel::stars()));
    setPageText(moneyText, std::to_string(PlayerModel::coins()));
}

void CustomizePageScript::setColorSliders() {
    const bool owned = currentColor && currentColor->isbought();
    for (const platform::Ref<platform::Slider>& ref : {smoothnessSlider, metalicSlider}) {
        if (platform::Slider* slider = ref.get()) slider->gameObject().setActive(owned);
    }
    // Also guards the reads below, since owned is false when no paint is selected.
    if (!owned) return;
    if (platform::Slider* slider = smoothnessSlider.get()) slider->setValueWithoutNotify(currentColor->smoothness());
    if (platform::Slider* slider = metalicSlider.get()) slider->setValueWithoutNotify(currentColor->metallic());
}

// Needs a real paint: paintShowcase accepts null, but the ownership test reads it directly.
// onBuyColor passes currentColor itself, so the first line may assign the field to itself, which
// is harmless for a shared_ptr.
void CustomizePageScript::onColorSelect(const std::shared_ptr<HelicopterColorData>& colorData) {
    currentColor = colorData;
    paintShowcase(colorData);
    if (colorData->isbought()) {
        if (const std::shared_ptr<HelicopterDataScript> data = GameManager::instance().getCurrentHelicopterData())
            data->setColorIndex(colorData->index);
    } else {
        setPageText(colorPriceText, std::to_string(colorData->price));
    }
    setColorItems();
    setColorSliders();
}

void CustomizePageScript::selectAt(int position) {
    const int count = static_cast<int>(colorsData.size());
    if (count == 0) return;
    // With five paints, -1 becomes 4 and 5 becomes 0. This is not a modulo: 7 also becomes 0,
    // which is enough for arrows that move by one.
    if (position < 0) position = count - 1;
    if (position >= count) position = 0;
    onColorSelect(colorsData[static_cast<size_t>(position)]);
}

void CustomizePageScript::onLeftArrow() {
    // The paint's index serves as its position in colorsData, so the two must agree.
    if (currentColor) selectAt(currentColor->index - 1);
}

void CustomizePageScript::onRightArrow() {
    if (currentColor) selectAt(currentColor->index + 1);
}

void CustomizePageScript::onChangeSmoothness(float value) {
    if (currentColor) currentColor->setSmoothness(value);
}

void CustomizePageScript::onChangeMetalic(float value) {
    if (currentColor) currentColor->setMetallic(value);
}

void CustomizePageScript::onBuyColor() {
    if (currentColor && currentColor->buy()) {
        playPageSound(&SoundEffects::unlockedSound);
        setPlayerInfo();
        // Selected again now that it is owned: this stores it as the helicopter's paint and lets
        // the redraw swap the buy controls for the sliders.
        onColorSelect(currentColor);
        return;
    }
    playPageSound(&SoundEffects::unlockedFailedSound);
    setPageObjectShown(noMoneyPopUp, true);
}

void CustomizePageScript::onBackMainManu() {
    changePage<HomePageScript>();
    // The model may still wear a locked paint from a preview, so the repaint asks the helicopter's
    // data rather than currentColor.
    if (const std::shared_ptr<HelicopterDataScript> data = GameManager::instance().getCurrentHelicopterData())
        paintShowcase(data->getHelicopterColorData(-1));
}

void CustomizePageScript::onCloseNoMoney() { setPageObjectShown(noMoneyPopUp, false); }

}  // namespace Aerolith::UI
