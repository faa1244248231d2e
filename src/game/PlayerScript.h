#pragma once
// Makes sure the game clock runs when the world scene starts, whatever paused it before.
#include "platform/core/Component.h"

class PlayerScript : public platform::Component {
public:
    void start() override;
};
