/*
 * Shows or hides a scenery root according to its island's stored unlock flag, using the asset
 * cached by GameplayData. Nothing here watches the flag, so setIsland() has to be called again
 * after it changes.
 */
#include "progress/IslandLoaderScript.h"

#include <string>

#include "platform/content/Fields.h"
#include "platform/diagnostics/Log.h"
#include "progress/GameplayData.h"

void IslandLoaderScript::reflect(platform::ClassBuilder<IslandLoaderScript>& b) {
    b.field("island", &IslandLoaderScript::island);
}

void IslandLoaderScript::setIsland() {
    if (gameObject().isDestroyPending()) return;
    const auto data = GameplayData::instance().getIslandData(island);
    if (!data) {
        platform::Log::warning("IslandLoaderScript on \"" + gameObject().name() + "\": no data for the island " +
                               std::string(platform::enumName(island)) + "; its scenery is left as it is");
        return;
    }
    gameObject().setActive(data->isUnlocked());
}
