/*
 * Joins a helicopter's fixed description to what the player has done with it: ownership and chosen
 * paint are read from the preferences store, while models and paints are loaded by paths built
 * from the asset's fields. Buying goes through PlayerModel's coins. The stored paint number is
 * checked when it is read, and getHelicopterColorData relies on that check for its default
 * argument.
 */
#include "progress/HelicopterDataScript.h"

#include <algorithm>

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/diagnostics/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progress/PlayerModel.h"

using platform::PlayerPrefs;

namespace {
// Ends in a slash, so a paint's path is this plus its number, as in "Data/Devezorad/Colors/3".
std::string colorsFolder(HelicopterType type) { return "Data/" + std::string(platform::enumName(type)) + "/Colors/"; }
}  // namespace

void HelicopterParams::reflectRecord(platform::RecordBuilder<HelicopterParams>& b) {
    b.field("name", &HelicopterParams::name).field("displayName", &HelicopterParams::displayName);
    b.field("price", &HelicopterParams::price);
    b.field("engine", &HelicopterParams::engine).field("speed", &HelicopterParams::speed);
    b.field("durability", &HelicopterParams::durability).field("controls", &HelicopterParams::controls);
}

void HelicopterDataScript::reflect(platform::ClassBuilder<HelicopterDataScript>& b) {
    b.field("helicopterParams", &HelicopterDataScript::helicopterParams);
    b.field("isBoughtByDefault", &HelicopterDataScript::isBoughtByDefault);
    b.field("type", &HelicopterDataScript::type);
}

// The default counts only while nothing is stored: setIsBought(false) writes 0, which then wins
// even for a helicopter owned by default.
bool HelicopterDataScript::isBought() const {
    return PlayerPrefs::getInt(StoredKeys::helicopterBought(type), isBoughtByDefault ? 1 : 0) != 0;
}

void HelicopterDataScript::setIsBought(bool bought) {
    PlayerPrefs::setInt(StoredKeys::helicopterBought(type), bought ? 1 : 0);
}

int HelicopterDataScript::colorIndex() const {
    const std::string key = StoredKeys::helicopterColorIndex(type);
    const int fallback = StoredKeys::helicopterColorIndexDefault;
    const int stored = PlayerPrefs::getInt(key, fallback);
    // The default index returns here without listing the folder, so it is neither checked nor
    // logged.
    if (stored == fallback) return stored;
    const std::vector<std::string> paints = platform::Resources::listFolder(colorsFolder(type));
    // Full paths are compared: with paints 0 to 4 in the folder, a stored 7 finds no match and
    // falls through to the warning.
    if (stored >= 0 && std::find(paints.begin(), paints.end(), colorsFolder(type) + std::to_string(stored)) != paints.end())
        return stored;
    // A catalogue that lost paints since, or a hand edit: the helicopter keeps its first paint.
    platform::Log::warning("stored \"" + key + "\" holds " + std::to_string(stored) + ", which is no paint of the " +
                           std::string(platform::enumName(type)) + "; paint " + std::to_string(fallback) + " is used");
    // The store keeps the bad number, so the warning repeats on each read until setColorIndex
    // writes another.
    return fallback;
}

void HelicopterDataScript::setColorIndex(int index) { PlayerPrefs::setInt(StoredKeys::helicopterColorIndex(type), index); }

bool HelicopterDataScript::buy() {
    // A second tap on the buy button must not take the coins twice.
    if (isBought()) return true;
    if (!PlayerModel::spendCoins(helicopterParams.price)) return false;
    setIsBought(true);
    return true;
}

// The path uses name and not displayName, so the menu text can change without moving the prefab.
std::shared_ptr<platform::Prefab> HelicopterDataScript::getModel() const {
    return platform::Resources::load<platform::Prefab>("Helicopters/" + helicopterParams.name);
}

std::shared_ptr<HelicopterColorData> HelicopterDataScript::getHelicopterColorData(int index) const {
    // Only -1 goes through the checked colorIndex(); other numbers are passed to the load as they
    // are.
    if (index == -1) index = colorIndex();
    return platform::Resources::load<HelicopterColorData>(colorsFolder(type) + std::to_string(index));
}

std::vector<std::shared_ptr<HelicopterColorData>> HelicopterDataScript::getHelicopterAllColorsData() const {
    auto paints = platform::Resources::loadAll<HelicopterColorData>(colorsFolder(type));
    // Files come in path order, where "10" sorts before "2"; the page lists paints by number.
    std::stable_sort(paints.begin(), paints.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
    return paints;
}
