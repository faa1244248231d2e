/*
 * Draws one paint slot and reports its presses to the page that filled it. show() stores the paint
 * and the callback, sets the swatch, price and marks, and switches the slot on. awake() ties the
 * Button to onClick(), which hands the stored paint back through the callback.
 */
#include "ui/CustomizeItemScript.h"

#include <string>
#include <utility>

#include "platform/content/Fields.h"
#include "platform/gui/Widgets.h"
#include "progress/HelicopterColorData.h"
#include "ui/PageHelpers.h"

namespace Aerolith::UI {

namespace {

// The paint as the body wears it; white (the picture's own colours) for a paint without a material.
platform::Color swatchColor(const HelicopterColorData& paint) {
    return paint.hlicopterMaterial ? paint.hlicopterMaterial->color : platform::Color{};
}

void showSwatch(platform::UIImage* swatch, const HelicopterColorData& paint) {
    // The swatch is optional; a slot without one still shows its price and marks.
    if (!swatch) return;
    swatch->setSprite(paint.uiTexture);
    swatch->setColor(swatchColor(paint));
}

}  // namespace

void CustomizeItemScript::reflect(platform::ClassBuilder<CustomizeItemScript>& b) {
    b.field("colorImage", &CustomizeItemScript::colorImage);
    b.field("priceText", &CustomizeItemScript::priceText);
    b.field("lockedContainer", &CustomizeItemScript::lockedContainer);
    b.field("lockedSelectedImage", &CustomizeItemScript::lockedSelectedImage);
    b.field("lockedUnselectedImage", &CustomizeItemScript::lockedUnselectedImage);
    b.field("unlockedContainer", &CustomizeItemScript::unlockedContainer);
    b.field("unlockedSelectedImage", &CustomizeItemScript::unlockedSelectedImage);
    b.field("unlockedUnselectedImage", &CustomizeItemScript::unlockedUnselectedImage);
    b.operation("onClick", &CustomizeItemScript::onClick);
}

void CustomizeItemScript::awake() {
    // Without a Button on the same object the slot is still drawn, but presses do not reach it.
    if (platform::Button* button = getComponent<platform::Button>()) button->onClick.addListener([this] { onClick(); });
}

void CustomizeItemScript::show(std::shared_ptr<HelicopterColorData> data, bool isSelected, OnClick callback) {
    onClickAction = std::move(callback);
    currentData = std::move(data);
    // The paint must not be null: from here on it is used without a check.
    showSwatch(colorImage.get(), *currentData);
    const bool locked = !currentData->isbought();
    setPageObjectShown(lockedContainer, locked);
    setPageText(priceText, std::to_string(currentData->price));
    setPageObjectShown(unlockedSelectedImage, isSelected);
    setPageObjectShown(unlockedUnselectedImage, !isSelected);
    // For an owned paint this pair keeps its last state; the next locked paint sets both images
    // again.
    if (locked) {
        setPageObjectShown(lockedSelectedImage, isSelected);
        setPageObjectShown(lockedUnselectedImage, !isSelected);
    }
    // Comes last, so the slot appears already filled, and undoes an earlier hide().
    gameObject().setActive(true);
}

void CustomizeItemScript::hide() { gameObject().setActive(false); }

void CustomizeItemScript::onClick() {
    playPageSound(&SoundEffects::buttonClick2);
    // A locked paint is reported just like an owned one, so the page decides what a press means.
    // Before the first show() both are empty and a press only makes its sound.
    if (onClickAction && currentData) onClickAction(currentData);
}

}  // namespace Aerolith::UI
