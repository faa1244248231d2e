#include "game/WaitLoading.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

void WaitLoading::reflect(platform::ClassBuilder<WaitLoading>& b) { b.field("loading", &WaitLoading::loading); }

void WaitLoading::start() {
    if (platform::GameObject* cover = loading.get()) cover->setActive(true);
    // The radar is hidden under the cover, and shown again with the world, once it is in the game.
    covering = true;
    startRoutine(waitSecond());
}

platform::Routine WaitLoading::waitSecond() {
    co_await platform::waitSeconds(1.0f);
    if (platform::GameObject* cover = loading.get()) cover->setActive(false);
    covering = false;
}
