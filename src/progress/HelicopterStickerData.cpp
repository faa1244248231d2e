/*
 * Keeps a sticker's ownership in the preferences store under its helicopter and index, which lets
 * the inherited buy() make a lasting purchase. The asset's isBoughtByDefault answers only until a
 * value is stored.
 */
#include "progress/HelicopterStickerData.h"

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/prefs/PlayerPrefs.h"

void HelicopterStickerData::reflect(platform::ClassBuilder<HelicopterStickerData>& b) {
    b.inherit<HelicopterCustomizeBeseData>();
    b.field("stickerObject", &HelicopterStickerData::stickerObject);
}

bool HelicopterStickerData::isbought() const {
    return platform::PlayerPrefs::getInt(StoredKeys::stickerBought(helicopter, index), isBoughtByDefault ? 1 : 0) != 0;
}

void HelicopterStickerData::setIsbought(bool bought) {
    platform::PlayerPrefs::setInt(StoredKeys::stickerBought(helicopter, index), bought ? 1 : 0);
}
