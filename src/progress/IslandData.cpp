/*
 * Keeps an island's open state in the preferences store and sells the island for coins and stars
 * through PlayerModel. tryUnlock() changes only the stored flag; scenery follows when its loader
 * next reads isUnlocked().
 */
#include "progress/IslandData.h"

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progress/PlayerModel.h"

void IslandData::reflect(platform::ClassBuilder<IslandData>& b) {
    b.field("island", &IslandData::island);
    b.field("mapSprite", &IslandData::mapSprite).field("lockMapSprite", &IslandData::lockMapSprite);
    b.field("showName", &IslandData::showName).field("description", &IslandData::description);
    b.field("isUnlockedByDefault", &IslandData::isUnlockedByDefault);
    b.field("islandPriceInCoins", &IslandData::islandPriceInCoins);
    b.field("islandPriceInStars", &IslandData::islandPriceInStars);
}

// A stored 0 overrides isUnlockedByDefault, so setIsUnlocked(false) also closes an island that is
// open from the start.
bool IslandData::isUnlocked() const {
    return platform::PlayerPrefs::getInt(StoredKeys::islandUnlocked(island), isUnlockedByDefault ? 1 : 0) != 0;
}

void IslandData::setIsUnlocked(bool unlocked) {
    platform::PlayerPrefs::setInt(StoredKeys::islandUnlocked(island), unlocked ? 1 : 0);
}

bool IslandData::tryUnlock() {
    // A second tap on the map's buy button must not take the price twice.
    if (isUnlocked()) return true;
    // One call takes both currencies, so a shortage of stars cannot cost the player coins.
    if (!PlayerModel::spendCurrencies(islandPriceInCoins, islandPriceInStars)) return false;
    setIsUnlocked(true);
    return true;
}
