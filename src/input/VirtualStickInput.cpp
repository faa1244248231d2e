/*
 * Each frame the named stick is read, may claim the input source in the shared UIInputData, and is
 * copied into `axis` and `held` only while sticks own that source.
 */
#include "input/VirtualStickInput.h"

#include "input/UIInputData.h"
#include "platform/Fields.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace Aerolith {

void VirtualStickInput::reflect(platform::ClassBuilder<VirtualStickInput>& b) {
    b.field("stick", &VirtualStickInput::stick);
    b.field("axis", &VirtualStickInput::axis);
    b.field("held", &VirtualStickInput::held);
}

void VirtualStickInput::start() {
    data_ = &UIInputData::instance();
    if (!axis || !held) {
        platform::Log::error("VirtualStickInput on \"" + name() + "\": axis and held must both be set; the stick \"" +
                             stick + "\" is not read");
        // update dereferences both pointers unchecked, so it must not run without them.
        setEnabled(false);
    }
}

void VirtualStickInput::update() {
    const platform::StickState state = platform::Input::stick(stick);
    // Claims on the press itself, or during a hold when no input owns the source; merely holding
    // on does not take it back from another input.
    if (state.held && (!wasHeld_ || data_->isSource(InputSource::None))) data_->useSource(InputSource::Sticks);
    wasHeld_ = state.held;
    if (!data_->isSource(InputSource::Sticks)) return;
    // A stick that is let go reads centred, which the helicopter relies on for roll and pitch.
    axis->value = state.held ? state.value : platform::Vector2{0.0f, 0.0f};
    held->value = state.held;
}

}  // namespace Aerolith
