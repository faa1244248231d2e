#include "ui/MenuWorldController.h"

#include "common/TimerUtil.h"
#include "helicopter/HelicopterVisualEffetsScript.h"
#include "platform/content/Fields.h"
#include "platform/render/Rendering.h"
#include "progress/PlayerModel.h"

namespace Aerolith {

void MenuWorldController::HelocopterModel::reflectRecord(platform::RecordBuilder<HelocopterModel>& b) {
    b.field("type", &HelocopterModel::type);
    b.field("model", &HelocopterModel::model);
}

void MenuWorldController::reflect(platform::ClassBuilder<MenuWorldController>& b) {
    b.field("helicopters", &MenuWorldController::helicopters);
    b.field("worldCamera", &MenuWorldController::worldCamera);
    b.field("planeCamera", &MenuWorldController::planeCamera);
    b.operation("switchToPlaneCamera", &MenuWorldController::switchToPlaneCamera);
    b.operation("switchToWorldCamera", &MenuWorldController::switchToWorldCamera);
}

void MenuWorldController::awake() {
    instance = this;
    // A flight left through the pause or death page stopped the clock; the menu runs on it.
    TimerUtil::release();
}

void MenuWorldController::setPlane(int step) {
    const int count = static_cast<int>(helicopters.size());
    if (count == 0) return;
    PlayerModel& player = PlayerModel::instance();
    int index = static_cast<int>(player.currentHelicopterType()) + step;
    // A stored choice outside the showcase (a catalogue grown since) falls back the same way.
    if (index < 0) index = count - 1;
    if (index >= count) index = 0;
    player.setCurrentHelicopterType(static_cast<HelicopterType>(index));
    showPlane(static_cast<HelicopterType>(index));
}

void MenuWorldController::showPlane(HelicopterType type) {
    // The others go first, so that only the one shown is ever painted as the current choice.
    for (const HelocopterModel& entry : helicopters) {
        if (entry.type != type && entry.model) entry.model->gameObject().setActive(false);
    }
    for (const HelocopterModel& entry : helicopters) {
        if (entry.type != type || !entry.model) continue;
        entry.model->gameObject().setActive(true);
        currentHelicopter = entry.model;
    }
}

void MenuWorldController::changeHelicopterColor(const std::shared_ptr<platform::Material>& material) {
    if (Helicopter::HelicopterVisualEffetsScript* shown = currentHelicopter.get()) shown->setColor(material);
}

void MenuWorldController::switchToPlaneCamera() {
    if (worldCamera) worldCamera->setEnabled(false);
    if (planeCamera) planeCamera->setEnabled(true);
}

void MenuWorldController::switchToWorldCamera() {
    if (planeCamera) planeCamera->setEnabled(false);
    if (worldCamera) worldCamera->setEnabled(true);
}

}  // namespace Aerolith
