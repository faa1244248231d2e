#pragma once
// The aircraft the player flies, for code that asks about it every fraction of a second: the
// object found last time is kept while it is alive, active and still tagged "Player", so the
// world is searched only when the aircraft changes (or while there is none).
//
// Main thread only.
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

class PlayerLookup {
public:
    static constexpr std::string_view kTag = "Player";

    platform::GameObject* get() {
        platform::GameObject* player = player_.get();
        if (player && player->activeInHierarchy() && player->compareTag(kTag)) return player;
        player = platform::GameObject::findWithTag(kTag);
        player_ = player;
        return player;
    }

private:
    platform::Ref<platform::GameObject> player_;
};
