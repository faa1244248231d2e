#include "ui/MainMenuController.h"

#include "platform/core/GameObject.h"
#include "ui/HomePageScript.h"
#include "ui/PageEngineScript.h"

Aerolith::UI::PageEngineScript* MainMenuController::pageEngine() const {
    return getComponent<Aerolith::UI::PageEngineScript>();
}

void MainMenuController::start() {
    if (Aerolith::UI::PageEngineScript* engine = pageEngine()) engine->change<Aerolith::UI::HomePageScript>();
}
