/*
 * Registers the component classes of the game flow with the type registry, which is how content
 * can refer to them.
 */
#include "game/GameTypes.h"

#include "game/HelicopterLoadPosition.h"
#include "game/IntroLoader.h"
#include "game/IntroLoaderScript.h"
#include "game/LoadingAnimationConrollerScript.h"
#include "game/PlayerScript.h"
#include "game/Set_Hellicopter_in_Controller.h"
#include "game/TitleSequence.h"
#include "game/WaitLoading.h"
#include "platform/content/Fields.h"

void registerGameTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<Aerolith::HelicopterLoadPosition>();
    TypeRegistry::add<Set_Hellicopter_in_Controller>();
    TypeRegistry::add<PlayerScript>();
    TypeRegistry::add<WaitLoading>();
    TypeRegistry::add<Aerolith::IntroLoaderScript>();
    TypeRegistry::add<IntroLoader>();
    TypeRegistry::add<Aerolith::TitlePicture>();
    TypeRegistry::add<LoadingAnimationConrollerScript>();
    // Two classes are called LoadingAnimationConrollerScript, one global and one in the menu's
    // namespace. The menu's is added under its full dotted name, so the two entries stay distinct.
    TypeRegistry::addAs<Aerolith::UI::MainMenu::LoadingAnimationConrollerScript>("Aerolith.UI.MainMenu.LoadingAnimationConrollerScript");
}
