#pragma once
// The menu scene's controller. Its page engine is the PageEngineScript on its own object; before
// the first frame it makes the home page current.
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
};
