#pragma once
// What the player has done of the missions and training levels, as the pages show it: the
// stars a level earned, whether it is open, and the level after one. The wins themselves are
// recorded by the game manager.
//
// A mission is open up to the highest one reached; a training level up to its group's current
// level. The first of each is always open.
//
// Main thread only.
#include <memory>

#include "common/SharedTypes.h"
#include "missions/Level.h"

namespace Aerolith::UI::LevelProgress {

// Mission for a mission, Training for a training level (it carries its group as its title).
GameMode modeOf(const Level& level);
int stars(const Level& level);
bool isUnlocked(const Level& level);
// The next mission; the next level of the group, then the first of the next group. None after
// the last.
std::shared_ptr<const Level> next(const Level& level);

}  // namespace Aerolith::UI::LevelProgress
