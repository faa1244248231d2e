/*
 * Copies the day-time model's string for the current level into the linked scene text on each
 * update, with the reflected flag choosing the full line over the clock.
 */
#include "world/DayTimeScript.h"

#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/gui/TextMesh.h"
#include "platform/render/Rendering.h"
#include "world/DayTimeModel.h"

void DayTimeScript::reflect(platform::ClassBuilder<DayTimeScript>& b) {
    b.field("showFullDayInfo", &DayTimeScript::showFullDayInfo).field("timeText", &DayTimeScript::timeText);
}

void DayTimeScript::update() {
    // With no text linked, the model is not asked at all, so the wind does not step from here
    // either.
    if (!timeText) return;
    const auto level = GameManager::instance().getCurrentLevel();
    DayTimeModel& model = DayTimeModel::instance();
    // The clock ("HH:mm") fits the string's own buffer: assigning it allocates nothing.
    timeText->text = showFullDayInfo ? model.getFullInfoString(level.get()) : model.getTimeString(level.get());
}
