/*
 * Loads the chosen model's prefab and places a copy above this object, turned the same way, all
 * within start.
 */
#include "helicopter/TestRangeSpawner.h"

#include <string>

#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "progress/PlayerModel.h"

void TestRangeSpawner::reflect(platform::ClassBuilder<TestRangeSpawner>& b) {
    b.field("dropHeight", &TestRangeSpawner::dropHeight);
}

void TestRangeSpawner::start() {
    const HelicopterType type = PlayerModel::instance().currentHelicopterType();
    // The enumerator's name is the last part of the resource path, so the two must stay spelled
    // alike.
    const std::string path = "Helicopters/" + std::string(platform::enumName(type));
    auto prefab = platform::Resources::load<platform::Prefab>(path);
    if (!prefab) {
        platform::Log::error("TestRangeSpawner: no helicopter model \"" + path + "\"; nothing to fly");
        return;
    }
    // The offset follows the up constant, not this object's tilt: from height 5 with dropHeight 2
    // the copy appears at 7.
    platform::instantiate(*prefab, transform().position() + platform::math::up * dropHeight, transform().rotation());
}
