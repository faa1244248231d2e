#include "ui/GameUIScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "audio/MusicScript.h"
#include "audio/SoundEffects.h"
#include "common/TimerUtil.h"
#include "contracts/CargoHook.h"
#include "contracts/ContractsManagerScript.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/Color.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Joystick.h"
#include "platform/gui/Joystick.h"
#include "platform/gui/Widgets.h"
#include "progress/PlayerModel.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"
#include "ui/PausePageScript.h"
#include "ui/TextFormat.h"

namespace {

constexpr platform::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kLastSeconds = 10.0f;
constexpr float kFlashSeconds = 1.0f;

// Truncated toward zero and kept within int, so a wild value cannot overflow the figure.
long long wholePart(float value) {
    if (std::isnan(value)) return 0;
    constexpr float kLimit = static_cast<float>(std::numeric_limits<int>::max());
    return static_cast<long long>(std::trunc(std::fmax(-kLimit, std::fmin(kLimit, value))));
}

void setShown(platform::Component* widget, bool shown) {
    if (widget) widget->gameObject().setActive(shown);
}

}  // namespace

void GameUIScript::show() {
    AbstractUIScript::show();
    bindControls();
    TimerUtil::release();
    Aerolith::SoundEffects::pauseGameSounds(false);
    disableTimer();
    setPlayerInfo();
    resetJoysticks();
}

void GameUIScript::resetJoysticks() {
    // A stick held when the page was covered (pause, a contract page) must not keep steering
    // when the flight comes back.
    joysticks_.clear();
    gameObject().getComponentsInChildren(joysticks_, true);
    for (platform::Joystick* joystick : joysticks_) joystick->reset();
}

void GameUIScript::bindControls() {
    if (controlsBound_) return;
    controlsBound_ = true;
    Aerolith::UI::bindPageButtons<GameUIScript>(
        *this, {{"Pause", &GameUIScript::onPause}, {"Camera", &GameUIScript::onChangeCamera}});
    // The listener lives on the toggle, which dies with the page's object.
    if (platform::Toggle* toggle = cargoToggle.get()) toggle->onValueChanged.addListener([this](bool) { onCargo(); });
}

void GameUIScript::setSpeed(float speed) { Aerolith::UI::writeText(speedText.get(), "{}kmh", wholePart(speed) * 10); }

// Height is read off the sea, and a wreck sinking below it is not at minus five metres of height.
// A helicopter resting on a pad sits a few micrometres into it (the contact solver's overlap), so
// its height is 1.999994 on a 2 m pad; truncated as it is, that would read one metre short of
// the pad, and of the panel beside it. Whole metres are counted to the nearest millimetre.
void GameUIScript::setHeight(float height) {
    const float millimetres = std::round(height * 1000.0f) / 1000.0f;
    Aerolith::UI::writeText(heightText.get(), "{}m", std::max(0LL, wholePart(millimetres)));
}

void GameUIScript::setTimer(float time) {
    platform::Text* text = timerText.get();
    if (!text) return;
    if (time <= kLastSeconds) {
        const auto seconds = static_cast<int32_t>(wholePart(time));
        if (seconds != lastTimerValue) {
            lastTimerValue = seconds;
            platform::ColorTween::start(text->gameObject(), kRed, kWhite, kFlashSeconds);
        }
    }
    setShown(text, true);
    text->setText(TimerUtil::formatTime(time));
}

void GameUIScript::disableTimer() {
    platform::Text* text = timerText.get();
    if (!text) return;
    // A flash still running would colour the next timer.
    platform::ColorTween::stop(text->gameObject());
    text->setColor(kWhite);
    setShown(text, false);
}

void GameUIScript::setPlayerInfo() {
    Aerolith::UI::writeText(moneyText.get(), "{}", PlayerModel::coins());
    Aerolith::UI::writeText(starsText.get(), "{}", PlayerModel::stars());
}

void GameUIScript::setCheckpointInfo(bool state) {
    if (platform::Text* text = checkpointsCountText.get()) {
        if (platform::Transform* box = text->transform().parent()) box->gameObject().setActive(state);
    }
    if (state) setCheckpointCount();
}

void GameUIScript::setCheckpointCount() {
    const Aerolith::Contracts::ContractsManagerScript* manager = Aerolith::Contracts::ContractsManagerScript::instance.get();
    if (!manager) return;
    int total = 0, passed = 0;
    manager->getCheckpointsCounts(total, passed);
    showCheckpointCount(passed, total);
}

void GameUIScript::showCheckpointCount(int passed, int total) {
    Aerolith::UI::writeText(checkpointsCountText.get(), "{}/{}", passed, total);
}

void GameUIScript::setCargoButton(bool state) {
    platform::Toggle* toggle = cargoToggle.get();
    if (!toggle) return;
    setShown(toggle, state);
    // Set without a notification: showing the toggle must not take or drop the cargo.
    if (state) toggle->setIsOnWithoutNotify(true);
}

void GameUIScript::disableContractDetails() {
    setCargoButton(false);
    setCheckpointInfo(false);
    disableTimer();
}

void GameUIScript::onPause() {
    Aerolith::UI::playPageSound(&Aerolith::SoundEffects::pauseSound);
    changePage<Aerolith::UI::PausePageScript>();
    MusicScript::resume();
}

void GameUIScript::onChangeCamera() {
    Aerolith::UI::playPageSound(&Aerolith::SoundEffects::pauseSound);
    GameManager::instance().swichCamera();
}

void GameUIScript::onCargo() {
    Aerolith::UI::playPageSound(&Aerolith::SoundEffects::pauseSound);
    const Aerolith::Contracts::ContractsManagerScript* manager = Aerolith::Contracts::ContractsManagerScript::instance.get();
    Aerolith::Contracts::Discover_Cargo* finder = manager ? manager->discoverCargo.get() : nullptr;
    if (!finder) return;
    if (finder->hasCargo()) {
        finder->letGoCargo();
    } else {
        finder->TakeCargo();
    }
}

void GameUIScript::reflect(platform::ClassBuilder<GameUIScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("moneyText", &GameUIScript::moneyText);
    b.field("starsText", &GameUIScript::starsText);
    b.field("speedText", &GameUIScript::speedText);
    b.field("heightText", &GameUIScript::heightText);
    b.field("timerText", &GameUIScript::timerText);
    b.field("checkpointsCountText", &GameUIScript::checkpointsCountText);
    b.field("cargoToggle", &GameUIScript::cargoToggle);
    b.operation("onPause", &GameUIScript::onPause);
    b.operation("onChangeCamera", &GameUIScript::onChangeCamera);
    b.operation("onCargo", &GameUIScript::onCargo);
    b.operation("disableTimer", &GameUIScript::disableTimer);
    b.operation("disableContractDetails", &GameUIScript::disableContractDetails);
}
