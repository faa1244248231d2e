#pragma once
// The menu scene's controller. Its page engine is the PageEngineScript on its own object; before
// the first frame it makes the home page current. The back key (Escape on a desktop) leaves the
// customise and settings pages for the home page, as their back buttons do.
//
// Main thread only.
#include "ui/MenuController.h"

namespace Aerolith::UI {
class PageEngineScript;
}

class MainMenuController : public MenuController<MainMenuController> {
public:
    // The engine on this object; nullptr when the scene put none there.
    Aerolith::UI::PageEngineScript* pageEngine() const;

    void start() override;
    void update() override;
    void backButtonPressed() override;
};
