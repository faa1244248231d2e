/*
 * Polls the flown aircraft's kind in an endless routine and flips two sets of objects when it
 * changes. Each pass runs refresh(), which asks aeroplaneFlown() and compares the answer with
 * shown_. That field outlives a disable, so a relaunched loop touches nothing if the kind is the
 * same.
 */
#include "input/PlaneControlsSwitch.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Aerolith {

void PlaneControlsSwitch::reflect(platform::ClassBuilder<PlaneControlsSwitch>& b) {
    b.field("controls", &PlaneControlsSwitch::controls).field("flownClass", &PlaneControlsSwitch::flownClass);
    b.field("hiddenWhileFlown", &PlaneControlsSwitch::hiddenWhileFlown);
}

void PlaneControlsSwitch::start() {
    started_ = true;
    startRoutine(watching());
}

void PlaneControlsSwitch::onEnable() {
    // An enable that comes before start() launches nothing, or start() would add a second loop
    // beside it.
    if (started_) startRoutine(watching());
}

platform::Routine PlaneControlsSwitch::watching() {
    for (;;) {
        refresh();
        // Real time: the aircraft may change while the game is paused behind a page.
        co_await platform::waitRealSeconds(0.25f);
    }
}

bool PlaneControlsSwitch::aeroplaneFlown() const {
    const platform::GameObject* player = player_.get();
    if (!player) return false;
    for (const auto& component : player->components()) {
        if (component->classInfo().name() == flownClass) return true;
    }
    return false;
}

void PlaneControlsSwitch::refresh() {
    // No player found also reads as Helicopter, so the controls are hidden then.
    const Shown now = aeroplaneFlown() ? Shown::Aeroplane : Shown::Helicopter;
    // shown_ begins as Unknown, which matches neither kind, so the first pass gets past this and
    // sets both sides.
    if (now == shown_) return;
    shown_ = now;
    const bool aeroplane = now == Shown::Aeroplane;
    if (platform::GameObject* group = controls.get()) group->setActive(aeroplane);
    if (hiddenWhileFlown.empty()) return;
    if (platform::Transform* parent = transform().parent()) {
        for (platform::Transform* sibling : parent->children()) {
            if (sibling->gameObject().name() == hiddenWhileFlown) sibling->gameObject().setActive(!aeroplane);
        }
    }
}

}  // namespace Aerolith
