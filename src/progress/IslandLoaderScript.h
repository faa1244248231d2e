#pragma once
// Marks an island's scenery root in the world scene: the root is shown only while the island is
// unlocked. The game manager calls setIsland() for every root when the world starts, and again
// when the big map sells an island, so a bought island appears at once.
#include "common/SharedTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

class IslandLoaderScript : public platform::Component {
public:
    Islands island = Islands::City;  // set in the scene

    static void reflect(platform::ClassBuilder<IslandLoaderScript>& b);

    // Activates the root exactly when the island is unlocked. An object on its way out is left
    // alone, and so is the root of an island without a usable asset (logged).
    void setIsland();
};
