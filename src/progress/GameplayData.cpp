/*
 * Looks an island up in the map first and loads its asset, by enum name, only on a miss.
 */
#include "progress/GameplayData.h"

#include <string>

std::shared_ptr<IslandData> GameplayData::getIslandData(Islands island) {
    if (auto it = islandsData.find(island); it != islandsData.end()) return it->second;
    auto data = platform::Resources::load<IslandData>("Data/Islands/" + std::string(platform::enumName(island)));
    islandsData.emplace(island, data);
    return data;
}
