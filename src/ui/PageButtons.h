#pragma once
// Binds the buttons below a page to its operations by the buttons' object names, so a scene
// design only has to name its buttons. Inactive buttons are bound too: a page shows them later.
// A button's click sound is bound with it and plays before the operation; an operation whose
// sound depends on how it turns out (a purchase) is bound without one and plays its own.
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"
#include "ui/PageHelpers.h"

namespace Aerolith::UI {

template <class Page>
struct PageButton {
    std::string_view objectName;
    void (Page::*action)();
    PageSound sound = nullptr;
};

template <class Page>
void bindPageButtons(Page& page, const std::vector<PageButton<Page>>& table) {
    std::vector<platform::Button*> buttons;
    page.gameObject().getComponentsInChildren(buttons, true);
    for (platform::Button* button : buttons) {
        for (const PageButton<Page>& entry : table) {
            if (button->gameObject().name() != entry.objectName) continue;
            auto action = entry.action;
            const PageSound sound = entry.sound;
            // The listener lives on the button, which dies with the page's object.
            button->onClick.addListener([&page, action, sound] {
                if (sound) playPageSound(sound);
                (page.*action)();
            });
        }
    }
}

}  // namespace Aerolith::UI
