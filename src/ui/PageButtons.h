#pragma once
// Binds the buttons below a page to its operations by the buttons' object names, so a scene
// design only has to name its buttons. Inactive buttons are bound too: a page shows them later.
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"

namespace Aerolith::UI {

template <class Page>
struct PageButton {
    std::string_view objectName;
    void (Page::*action)();
};

template <class Page>
void bindPageButtons(Page& page, const std::vector<PageButton<Page>>& table) {
    std::vector<platform::Button*> buttons;
    page.gameObject().getComponentsInChildren(buttons, true);
    for (platform::Button* button : buttons) {
        for (const PageButton<Page>& entry : table) {
            if (button->gameObject().name() != entry.objectName) continue;
            auto action = entry.action;
            // The listener lives on the button, which dies with the page's object.
            button->onClick.addListener([&page, action] { (page.*action)(); });
        }
    }
}

}  // namespace Aerolith::UI
