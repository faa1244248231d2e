#pragma once
// One of the five islands as the big map shows it: name, description, pictures and price. An
// island that is not open from the start is bought with coins and stars together; whether it
// is open lives in the preferences store, so the asset is never written.
//
// Resource path "Data/Islands/<Islands>".
#include <memory>
#include <string>

#include "common/SharedTypes.h"
#include "platform/content/Resources.h"
#include "platform/render/Rendering.h"

class IslandData : public platform::Asset {
public:
    Islands island = Islands::City;
    std::shared_ptr<platform::Sprite> mapSprite;      // map picture when unlocked; may be empty
    std::shared_ptr<platform::Sprite> lockMapSprite;  // map picture when locked; may be empty
    std::string showName;
    std::string description;
    bool isUnlockedByDefault = false;
    int islandPriceInCoins = 0;
    int islandPriceInStars = 0;

    static void reflect(platform::ClassBuilder<IslandData>& b);

    Islands islandType() const { return island; }
    const std::shared_ptr<platform::Sprite>& sprite() const { return mapSprite; }
    const std::shared_ptr<platform::Sprite>& lockedSprite() const { return lockMapSprite; }
    const std::string& islandName() const { return showName; }
    const std::string& islandDescription() const { return description; }
    int priceInCoins() const { return islandPriceInCoins; }
    int priceInStars() const { return islandPriceInStars; }

    bool isUnlocked() const;
    void setIsUnlocked(bool unlocked);

    // Spends both parts of the price and opens the island; false, with nothing spent, when
    // either currency is short. An island already open costs nothing again.
    bool tryUnlock();
};
