/*
 * Binds four shared stick values to their field names, then fills those still unset after loading,
 * because the getters dereference the pointers without a check.
 */
#include "input/UIInputData.h"

#include "platform/content/Fields.h"
#include "platform/diagnostics/Log.h"

namespace Aerolith {

void UIInputData::reflect(platform::ClassBuilder<UIInputData>& b) {
    b.field("joysticAxisInput", &UIInputData::joysticAxisInput);
    b.field("joysticPressedInput", &UIInputData::joysticPressedInput);
    b.field("engineJoystickInput", &UIInputData::engineJoystickInput);
    b.field("engineJoystickActiveInput", &UIInputData::engineJoystickActiveInput);
}

namespace {
// Takes the member's pointer by reference, so the replacement lands in the asset object itself. A
// pointer already set is left alone, which keeps it shared with its other holders; `field` only
// names the gap in the warning.
template <class V>
void ensure(std::shared_ptr<V>& value, const char* field) {
    if (value) return;
    platform::Log::warning(std::string("UIInputData: no shared value for \"") + field +
                           "\"; a private one is used, so the sticks and keys cannot reach it");
    value = std::make_shared<V>();
}
}  // namespace

void UIInputData::onLoaded() {
    ensure(joysticAxisInput, "joysticAxisInput");
    ensure(joysticPressedInput, "joysticPressedInput");
    ensure(engineJoystickInput, "engineJoystickInput");
    ensure(engineJoystickActiveInput, "engineJoystickActiveInput");
}

}  // namespace Aerolith
