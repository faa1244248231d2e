/*
 * Shows a line of text in a given colour and hides the page again after a delay. The shorter
 * overloads fill in the default colour or time and end in the one that takes both.
 */
#include "ui/PlayerUIMessageScript.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"

void PlayerUIMessageScript::show() {
    AbstractUIScript::show();
    textMesh = gameObject().getComponent<platform::Text>();
}

void PlayerUIMessageScript::showMessage(std::string_view message) { showMessage(message, kDefaultColor, kDefaultShowingTime); }

void PlayerUIMessageScript::showMessage(std::string_view message, float showingTime) {
    showMessage(message, kDefaultColor, showingTime);
}

void PlayerUIMessageScript::showMessage(std::string_view message, platform::Color color) {
    showMessage(message, color, kDefaultShowingTime);
}

void PlayerUIMessageScript::showMessage(std::string_view message, platform::Color color, float showingTime) {
    // Has to come first, since show() fetches textMesh; without a Text the message is dropped, but
    // the hide is still scheduled.
    show();
    if (platform::Text* text = textMesh.get()) {
        text->setText(message);
        text->setColor(color);
    }
    invoke("hide", showingTime);
}

void PlayerUIMessageScript::reflect(platform::ClassBuilder<PlayerUIMessageScript>& b) { b.inherit<AbstractUIScript>(); }
