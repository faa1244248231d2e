#include "progress/ProgressTypes.h"

#include "platform/Fields.h"
#include "progress/PlayerModel.h"

void registerProgressTypes() { platform::TypeRegistry::add<PlayerModel>(); }
