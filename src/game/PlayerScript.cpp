#include "game/PlayerScript.h"

#include "game/TimerUtil.h"

void PlayerScript::start() { TimerUtil::release(); }
