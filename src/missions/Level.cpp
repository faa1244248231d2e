/*
 * Builds a level record and gives it one text per goal type, which getTypeDescription() later
 * looks up.
 */
#include "missions/Level.h"

#include <utility>

Level::Level(int32_t id, std::string name, GameType gameType) : id(id), name(std::move(name)), gameType(gameType) {
    // The cast relies on GameType values running from 0 without gaps.
    for (int i = 0; i < platform::enumCount<GameType>(); ++i) {
        const auto type = static_cast<GameType>(i);
        typeDecription.emplace(type, std::string(platform::enumName(type)));
    }
}

std::string Level::getTypeDescription(GameType type) const {
    const auto it = typeDecription.find(type);
    return it == typeDecription.end() ? std::string() : it->second;
}
