#include "progress/HelicopterDataScript.h"

#include <algorithm>

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progress/PlayerModel.h"

using platform::PlayerPrefs;

namespace {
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

bool HelicopterDataScript::isBought() const {
    return PlayerPrefs::getInt(StoredKeys::helicopterBought(type), isBoughtByDefault ? 1 : 0) != 0;
}

void HelicopterDataScript::setIsBought(bool bought) {
    PlayerPrefs::setInt(StoredKeys::helicopterBought(type), bought ? 1 : 0);
}

int HelicopterDataScript::colorIndex() const {
    return PlayerPrefs::getInt(StoredKeys::helicopterColorIndex(type), StoredKeys::helicopterColorIndexDefault);
}

void HelicopterDataScript::setColorIndex(int index) { PlayerPrefs::setInt(StoredKeys::helicopterColorIndex(type), index); }

bool HelicopterDataScript::buy() {
    // A second tap on the buy button must not take the coins twice.
    if (isBought()) return true;
    if (!PlayerModel::spendCoins(helicopterParams.price)) return false;
    setIsBought(true);
    return true;
}

std::shared_ptr<platform::Prefab> HelicopterDataScript::getModel() const {
    return platform::Resources::load<platform::Prefab>("Helicopters/" + helicopterParams.name);
}

std::shared_ptr<HelicopterColorData> HelicopterDataScript::getHelicopterColorData(int index) const {
    if (index == -1) index = colorIndex();
    return platform::Resources::load<HelicopterColorData>(colorsFolder(type) + std::to_string(index));
}

std::vector<std::shared_ptr<HelicopterColorData>> HelicopterDataScript::getHelicopterAllColorsData() const {
    auto paints = platform::Resources::loadAll<HelicopterColorData>(colorsFolder(type));
    // Files come in path order, where "10" sorts before "2"; the page lists paints by number.
    std::stable_sort(paints.begin(), paints.end(), [](const auto& a, const auto& b) { return a->index < b->index; });
    return paints;
}
