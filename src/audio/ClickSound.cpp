#include "audio/ClickSound.h"

#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

void ClickSound::reflect(platform::ClassBuilder<ClickSound>& b) { b.field("sound", &ClickSound::sound); }

void ClickSound::awake() { gameObjectName = gameObject().name(); }
