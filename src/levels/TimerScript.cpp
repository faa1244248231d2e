/*
 * Advances GameManager's timerTime and shows it. start fixes the direction and begins the repeated
 * rating, whose result, calculatedStarCount, then drives both the colour and the time-out report
 * in update. The text is rewritten only when the whole second changes, with shownSecond_ and
 * panelShown_ remembering what is on show.
 */
#include "levels/TimerScript.h"

#include <cmath>
#include <string>

#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/gui/TextMesh.h"
#include "platform/gui/Widgets.h"

namespace {
constexpr float kStarsInterval = 0.7f;
}  // namespace

void TimerScript::start() {
    GameManager& manager = GameManager::instance();
    // Read once, so the time limit must already be in timerTime; a later bonus does not change the
    // direction.
    isDownTimer = manager.timerTime > 0.0f;
    textMesh = getComponent<platform::TextMesh>();
    text = getComponent<platform::Text>();
    if (platform::TextMesh* mesh = textMesh.get()) defaultColor = mesh->color;
    // If the object has both kinds of text, this colour replaces the one taken from the mesh.
    if (platform::Text* label = text.get()) defaultColor = label->color();
    if (manager.isMissionOrTraining()) invokeRepeating("updateCalculateLevelStars", 0.0f, kStarsInterval);
    // panelShown_ begins as true so that this first call really hides the panel.
    clearTime();
}

void TimerScript::update() {
    GameManager& manager = GameManager::instance();
    if (manager.isGameFinished || TimerUtil::paused()) return;
    const float step = platform::Time::fixedDeltaTime();
    manager.timerTime += isDownTimer ? -step : step;
    updateColor();
    // The rating can be up to 0.7 s old, so the report may come a little after the timer reaches
    // 0. It repeats each frame until the flight is finished. Outside missions and training the
    // count stays at its initial 3 and nothing is reported.
    if (calculatedStarCount <= 0) manager.timerFinished();
    // Keeps the shown time from going negative, which also leaves -1 free to mean that no second
    // is on show.
    if (manager.timerTime < 0.0f) manager.timerTime = 0.0f;
    if (manager.isTimeTrackerNeeded()) {
        showTime(manager.timerTime);
    } else if (shownSecond_ != -1) {
        clearTime();
    }
}

void TimerScript::clearTime() {
    shownSecond_ = -1;
    if (platform::TextMesh* mesh = textMesh.get()) mesh->text.clear();
    if (platform::Text* label = text.get()) label->setText("");
    if (platform::GameObject* backing = panel.get(); backing && panelShown_) backing->setActive(false);
    panelShown_ = false;
}

void TimerScript::showTime(float seconds) {
    // 12.9 and 12.1 both give 12, so the text stays untouched between them.
    const auto second = static_cast<int64_t>(std::floor(seconds));
    if (second == shownSecond_) return;
    shownSecond_ = second;
    if (!panelShown_) {
        if (platform::GameObject* backing = panel.get()) backing->setActive(true);
        panelShown_ = true;
    }
    const std::string shown = TimerUtil::timeToString(seconds);
    if (platform::TextMesh* mesh = textMesh.get()) mesh->text = shown;
    if (platform::Text* label = text.get()) label->setText(shown);
}

// One star and none share the problem colour.
void TimerScript::updateColor() {
    if (calculatedStarCount == 3) {
        setColor(defaultColor);
    } else if (calculatedStarCount == 2) {
        setColor(warningColor);
    } else {
        setColor(problemColor);
    }
}

void TimerScript::setColor(platform::Color color) {
    if (platform::TextMesh* mesh = textMesh.get()) mesh->color = color;
    if (platform::Text* label = text.get()) label->setColor(color);
}

void TimerScript::updateCalculateLevelStars() {
    // With no rule set, the last rating stands.
    if (AbstractType* rule = GameManager::gameTypeHandler.get()) calculatedStarCount = rule->calculateLevelStars();
}

void TimerScript::reflect(platform::ClassBuilder<TimerScript>& b) {
    b.field("panel", &TimerScript::panel);
    b.field("warningColor", &TimerScript::warningColor);
    b.field("problemColor", &TimerScript::problemColor);
    // invokeRepeating in start asks for this operation by the same name.
    b.operation("updateCalculateLevelStars", &TimerScript::updateCalculateLevelStars);
}
