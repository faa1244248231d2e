#include "ui/UiTypes.h"

#include "helicopter/ChangeCameras.h"
#include "helicopter/Follow.h"
#include "platform/Fields.h"
#include "ui/GameMenuController.h"
#include "ui/MainMenuController.h"
#include "ui/PageEngineScript.h"
#include "ui/WinPageScript.h"

void registerUiTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<Aerolith::UI::AbstractUIScript>();
    TypeRegistry::add<Aerolith::UI::PageEngineScript>();
    TypeRegistry::add<Aerolith::UI::WinPageScript>();
    TypeRegistry::add<GameMenuController>();
    TypeRegistry::add<MainMenuController>();
    TypeRegistry::add<ChangeCameras>();
    TypeRegistry::add<Follow>();
}
