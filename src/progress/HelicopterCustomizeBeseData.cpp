/*
 * Gives customisation options one buying routine. buy() asks the virtual isbought(), pays through
 * PlayerModel and then calls the virtual setIsbought(), so a subclass decides where ownership is
 * kept without repeating the purchase logic.
 */
#include "progress/HelicopterCustomizeBeseData.h"

#include "platform/content/Fields.h"
#include "progress/PlayerModel.h"

void HelicopterCustomizeBeseData::reflect(platform::ClassBuilder<HelicopterCustomizeBeseData>& b) {
    b.field("helicopter", &HelicopterCustomizeBeseData::helicopter);
    b.field("index", &HelicopterCustomizeBeseData::index);
    b.field("price", &HelicopterCustomizeBeseData::price);
    b.field("isBoughtByDefault", &HelicopterCustomizeBeseData::isBoughtByDefault);
    b.field("uiTexture", &HelicopterCustomizeBeseData::uiTexture);
}

bool HelicopterCustomizeBeseData::isbought() const { return isboughtFlag; }
void HelicopterCustomizeBeseData::setIsbought(bool bought) { isboughtFlag = bought; }

bool HelicopterCustomizeBeseData::buy() {
    // A second tap on the buy button must not take the stars twice.
    if (isbought()) return true;
    // Payment comes before the ownership mark, so a refused payment leaves the option unowned.
    if (!PlayerModel::spendStars(price)) return false;
    setIsbought(true);
    return true;
}
