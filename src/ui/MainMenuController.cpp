#include "ui/MainMenuController.h"

#include "platform/GameObject.h"
#include "ui/PageEngineScript.h"

Aerolith::UI::PageEngineScript* MainMenuController::pageEngine() const {
    return getComponent<Aerolith::UI::PageEngineScript>();
}
