/*
 * Registers the interface's component classes with the platform's type registry, one call per
 * class, so that content can refer to them by name. The classes come from three places: the global
 * namespace, Aerolith and Aerolith::UI. The work is one flat run of calls with no conditions and
 * no state of its own.
 */
#include "ui/UiTypes.h"

#include "platform/content/Fields.h"
#include "ui/ContractPages.h"
#include "ui/CustomizeItemScript.h"
#include "ui/CustomizePageScript.h"
#include "ui/DeathPageScript.h"
#include "ui/FlightHintScript.h"
#include "ui/GameMenuController.h"
#include "ui/GameUIAnchor.h"
#include "ui/GameUIScript.h"
#include "ui/HomePageScript.h"
#include "ui/LoadingPageScript.h"
#include "ui/MainMenuController.h"
#include "ui/MapBigScript.h"
#include "ui/MenuWorldCameraScript.h"
#include "ui/MenuWorldController.h"
#include "ui/MusicSliderScript.h"
#include "ui/LockedIslandNoticeScript.h"
#include "ui/OpenSeaScript.h"
#include "ui/PageEngineScript.h"
#include "ui/PausePageScript.h"
#include "ui/PilotPanelScript.h"
#include "ui/PlayerUIMessageScript.h"
#include "ui/ProgressBarScript.h"
#include "ui/SettingsPageScript.h"
#include "ui/SliderToggleUIScript.h"
#include "ui/SliderUIScript.h"
#include "ui/SoundSliderScript.h"
#include "ui/VolumeSliderScript.h"
#include "ui/MissionsPageScript.h"
#include "ui/WinPageScript.h"

// A new interface class that content names needs its header included above and a line here.
// Several classes share a header, so the include list is shorter than the list of calls.
void registerUiTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<Aerolith::UI::AbstractUIScript>();
    TypeRegistry::add<Aerolith::UI::PageEngineScript>();
    TypeRegistry::add<Aerolith::UI::WinPageScript>();
    TypeRegistry::add<Aerolith::UI::DeathPageScript>();
    TypeRegistry::add<Aerolith::UI::PausePageScript>();
    // This class sits in the global namespace, unlike its neighbours, so its name is written
    // without a qualifier; adding Aerolith::UI would name a different type.
    TypeRegistry::add<GameUIScript>();
    TypeRegistry::add<Aerolith::UI::ContractsPageScript>();
    TypeRegistry::add<Aerolith::UI::NoMoneyScript>();
    TypeRegistry::add<Aerolith::UI::ContractFinishedPageScript>();
    TypeRegistry::add<Aerolith::UI::ContractFailedPageScript>();
    TypeRegistry::add<Aerolith::UI::TakeJobUIScript>();
    TypeRegistry::add<Aerolith::UI::ShowEarningsUIScript>();
    TypeRegistry::add<Aerolith::UI::BuyHomeUIScript>();
    TypeRegistry::add<Aerolith::UI::SaveHomeUIScript>();
    TypeRegistry::add<PlayerUIMessageScript>();
    TypeRegistry::add<Aerolith::UI::PilotPanelScript>();
    TypeRegistry::add<Aerolith::UI::FlightHintScript>();
    TypeRegistry::add<Aerolith::UI::OpenSeaScript>();
    TypeRegistry::add<Aerolith::UI::LockedIslandNoticeScript>();
    TypeRegistry::add<GameUIAnchor>();
    TypeRegistry::add<Aerolith::UI::HomePageScript>();
    TypeRegistry::add<Aerolith::UI::MissionsPageScript>();
    TypeRegistry::add<Aerolith::UI::MapBigScript>();
    TypeRegistry::add<Aerolith::UI::MapLocationScript>();
    TypeRegistry::add<Aerolith::UI::MapInfoPageScript>();
    TypeRegistry::add<Aerolith::UI::BigMapPlayerScript>();
    TypeRegistry::add<Aerolith::UI::MapPageScript>();
    TypeRegistry::add<Aerolith::UI::HomeMapScript>();
    TypeRegistry::add<Aerolith::UI::CustomizePageScript>();
    TypeRegistry::add<Aerolith::UI::CustomizeItemScript>();
    TypeRegistry::add<ProgressBarScript>();
    // There are two separate classes called ProgressBarScript: the global one registered just
    // above and this one in Aerolith::UI. This one is given its full name explicitly, with dots
    // between the namespaces, which keeps the two entries apart.
    TypeRegistry::addAs<Aerolith::UI::ProgressBarScript>("Aerolith.UI.ProgressBarScript");
    TypeRegistry::add<Aerolith::MenuWorldController>();
    TypeRegistry::add<Aerolith::MenuWorldCameraScript>();
    // The slider classes build on one another: the toggle row extends the plain slider, and the
    // sound and volume rows extend the toggle row. Each is still registered by itself, so content
    // can use any level of the chain directly.
    TypeRegistry::add<Aerolith::UI::SliderUIScript>();
    TypeRegistry::add<Aerolith::UI::SliderToggleUIScript>();
    TypeRegistry::add<Aerolith::UI::MusicSliderScript>();
    TypeRegistry::add<Aerolith::UI::SoundSliderScript>();
    TypeRegistry::add<Aerolith::UI::VolumeSliderScript>();
    TypeRegistry::add<Aerolith::UI::SettingsPageScript>();
    TypeRegistry::add<GameMenuController>();
    TypeRegistry::add<MainMenuController>();
    TypeRegistry::add<Aerolith::UI::LoadingPageScript>();
}
