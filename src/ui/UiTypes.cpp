#include "ui/UiTypes.h"

#include "helicopter/ChangeCameras.h"
#include "helicopter/Follow.h"
#include "platform/Fields.h"
#include "ui/GameMenuController.h"
#include "ui/GameUIAnchor.h"
#include "ui/GameUIScript.h"
#include "ui/MainMenuController.h"
#include "ui/DeathPageScript.h"
#include "ui/PageEngineScript.h"
#include "ui/PausePageScript.h"
#include "ui/PilotPanelScript.h"
#include "ui/PlayerUIMessageScript.h"
#include "ui/MusicSliderScript.h"
#include "ui/SettingsPageScript.h"
#include "ui/SliderToggleUIScript.h"
#include "ui/SliderUIScript.h"
#include "ui/SoundSliderScript.h"
#include "ui/VolumeSliderScript.h"
#include "ui/WinPageScript.h"

void registerUiTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<Aerolith::UI::AbstractUIScript>();
    TypeRegistry::add<Aerolith::UI::PageEngineScript>();
    TypeRegistry::add<Aerolith::UI::WinPageScript>();
    TypeRegistry::add<Aerolith::UI::DeathPageScript>();
    TypeRegistry::add<Aerolith::UI::PausePageScript>();
    TypeRegistry::add<GameUIScript>();
    TypeRegistry::add<PlayerUIMessageScript>();
    TypeRegistry::add<Aerolith::UI::PilotPanelScript>();
    TypeRegistry::add<GameUIAnchor>();
    TypeRegistry::add<Aerolith::UI::SliderUIScript>();
    TypeRegistry::add<Aerolith::UI::SliderToggleUIScript>();
    TypeRegistry::add<Aerolith::UI::MusicSliderScript>();
    TypeRegistry::add<Aerolith::UI::SoundSliderScript>();
    TypeRegistry::add<Aerolith::UI::VolumeSliderScript>();
    TypeRegistry::add<Aerolith::UI::SettingsPageScript>();
    TypeRegistry::add<GameMenuController>();
    TypeRegistry::add<MainMenuController>();
    TypeRegistry::add<ChangeCameras>();
    TypeRegistry::add<Follow>();
}
