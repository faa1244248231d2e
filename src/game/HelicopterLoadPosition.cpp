/*
 * Describes a start marker to content and tests it against a recorded start point.
 */
#include "game/HelicopterLoadPosition.h"

#include "platform/content/Fields.h"

namespace Aerolith {

void HelicopterLoadPosition::reflect(platform::ClassBuilder<HelicopterLoadPosition>& b) {
    b.field("island", &HelicopterLoadPosition::island);
    b.field("index", &HelicopterLoadPosition::index);
}

// Both parts must match, since an index is only meaningful within its island.
bool HelicopterLoadPosition::checkPoaition(std::pair<Islands, int> currentPoaition) const {
    return island == currentPoaition.first && index == currentPoaition.second;
}

}  // namespace Aerolith
