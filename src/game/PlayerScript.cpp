/*
 * Releases the TimerUtil pause once, as the component starts.
 */
#include "game/PlayerScript.h"

#include "common/TimerUtil.h"

void PlayerScript::start() { TimerUtil::release(); }
