#include "services/Debuger.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/gui/Gui.h"
#include "services/DiagnosticsDisplay.h"

void Debuger::Log(std::string_view log) {
    text += '\n';
    text += log;
    // Each line starts with a break, so the breaks count the lines.
    while (std::count(text.begin(), text.end(), '\n') > kMaxLines) text.erase(0, text.find('\n', 1));
}

void Debuger::awake() { guiMode = guiMode || DiagnosticsDisplay::forced; }

void Debuger::onGUI() {
    if (!guiMode) return;
    // Top left of the area x 10, y 10 (100 x 700): the text starts there and runs on to the right.
    platform::Gui::text({10.0f, 10.0f}, text, {1.0f, 1.0f, 1.0f, 1.0f}, 18.0f);
}

void Debuger::reflect(platform::ClassBuilder<Debuger>& b) { b.field("guiMode", &Debuger::guiMode); }
