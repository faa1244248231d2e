#include "ui/CustomizeItemScript.h"

#include <string>
#include <utility>

#include "platform/Fields.h"
#include "platform/Widgets.h"
#include "progress/HelicopterColorData.h"
#include "ui/PageSounds.h"

namespace Aerolith::UI {

namespace {

void setShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* target = object.get()) target->setActive(shown);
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
    if (platform::Button* button = getComponent<platform::Button>()) button->onClick.addListener([this] { onClick(); });
}

void CustomizeItemScript::show(std::shared_ptr<HelicopterColorData> data, bool isSelected, OnClick callback) {
    onClickAction = std::move(callback);
    currentData = std::move(data);
    if (platform::Text* picture = colorImage.get()) picture->setText("Paint " + std::to_string(currentData->index + 1));
    const bool locked = !currentData->isbought();
    setShown(lockedContainer, locked);
    if (platform::Text* price = priceText.get()) price->setText(std::to_string(currentData->price) + " stars");
    setShown(unlockedSelectedImage, isSelected);
    setShown(unlockedUnselectedImage, !isSelected);
    if (locked) {
        setShown(lockedSelectedImage, isSelected);
        setShown(lockedUnselectedImage, !isSelected);
    }
    gameObject().setActive(true);
}

void CustomizeItemScript::hide() { gameObject().setActive(false); }

void CustomizeItemScript::onClick() {
    playPageSound(&SoundEffects::buttonClick2);
    if (onClickAction && currentData) onClickAction(currentData);
}

}  // namespace Aerolith::UI
