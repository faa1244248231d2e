#include "audio/ClickSound.h"

#include "platform/Audio.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"

void ClickSound::reflect(platform::ClassBuilder<ClickSound>& b) { b.field("sound", &ClickSound::sound); }

void ClickSound::awake() { gameObjectName = gameObject().name(); }
