/*
 * Opens the home page when the menu scene starts and passes each Escape press to the page shown at
 * that moment, looking the page engine up anew each time.
 */
#include "ui/MainMenuController.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "ui/CustomizePageScript.h"
#include "ui/MapBigScript.h"
#include "ui/HomePageScript.h"
#include "ui/MissionsPageScript.h"
#include "ui/PageEngineScript.h"
#include "ui/SettingsPageScript.h"

Aerolith::UI::PageEngineScript* MainMenuController::pageEngine() const {
    return getComponent<Aerolith::UI::PageEngineScript>();
}

void MainMenuController::start() {
    if (Aerolith::UI::PageEngineScript* engine = pageEngine()) engine->change<Aerolith::UI::HomePageScript>();
}

void MainMenuController::update() {
    if (platform::Input::getKeyDown(platform::Key::Escape)) backButtonPressed();
}

void MainMenuController::backButtonPressed() {
    MenuController::backButtonPressed();
    Aerolith::UI::PageEngineScript* engine = pageEngine();
    Aerolith::UI::AbstractUIScript* page = engine ? engine->currentPage() : nullptr;
    // Without an engine or a visible page, the press ends at the base class's log line.
    if (!page || !page->isVisible()) return;
    // The type tests run in order and the first match alone handles the press; a page of none of
    // these types ignores it.
    if (auto* customize = dynamic_cast<Aerolith::UI::CustomizePageScript*>(page)) {
        customize->onBackMainManu();
    } else if (auto* settings = dynamic_cast<Aerolith::UI::SettingsPageScript*>(page)) {
        settings->onBack();
    } else if (auto* map = dynamic_cast<Aerolith::UI::MapBigScript*>(page)) {
        map->backPressed();
    } else if (auto* missions = dynamic_cast<Aerolith::UI::MissionsPageScript*>(page)) {
        missions->onBack();
    }
}
