#include "ui/PilotPanelScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "game/GameManager.h"
#include "navigation/UnitConvert.h"
#include "platform/Enums.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Widgets.h"
#include "progress/GameSettings.h"
#include "progress/GameplayData.h"
#include "progress/Registry.h"
#include "world/DayTimeModel.h"

namespace Aerolith::UI {

namespace {

constexpr float kRefreshSeconds = 0.5f;

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void write(const platform::Ref<platform::Text>& text, std::string_view value) {
    if (platform::Text* t = text.get()) t->setText(value);
}

}  // namespace

void PilotPanelScript::start() {
    if (GameManager::instance().isMissionOrTraining()) {
        if (platform::Text* row = secondRow.get()) row->gameObject().setActive(false);
    }
    startRoutine(refreshing());
}

platform::Routine PilotPanelScript::refreshing() {
    for (;;) {
        refresh();
        co_await platform::waitSeconds(kRefreshSeconds);
    }
}

void PilotPanelScript::refresh() {
    const GameplayData& flight = GameplayData::instance();
    speedUnit = lower(platform::enumName(GameSettings::instance().speedType()));
    // The display's speed figure is km/h; the panel shows it in the unit it names.
    const float speed = UnitConvert::getUserSpeed(speedUnit, flight.flightSpeed * 10.0f);
    write(firstRow, fmt::format("{} {} / {} m", std::lround(speed), speedUnit, std::lround(flight.flightAltitude)));

    GameManager& game = GameManager::instance();
    DayTimeModel& day = DayTimeModel::instance();
    switch (game.gameMode) {
        case GameMode::Mission:
        case GameMode::Training:
            write(thirdRow, upper(game.checkPointInfo));
            break;
        case GameMode::Job:
            write(secondRow, day.getTimeString());
            write(thirdRow, upper(jobInformation()));
            break;
        case GameMode::Free:
            write(secondRow, day.getTimeString());
            write(thirdRow, "FLIGHT WORLD");
            break;
        case GameMode::Try:
            write(secondRow, day.getTimeString());
            write(thirdRow, "TEST DRIVE");
            break;
        case GameMode::LowFuel:
            break;
    }
    write(weatherTextMesh, DayTimeModel::getWindName(static_cast<float>(day.getWindPercentage(game.getCurrentLevel().get()))));
}

std::string PilotPanelScript::jobInformation() const {
    const GameManager& game = GameManager::instance();
    const std::string unit = UnitConvert::getDistanceUnit(speedUnit);
    const int distance = UnitConvert::getDistanceValue(Registry::vehicleCurrentPosition, game.jobDestinationPosition, unit);
    return fmt::format("{} : {}{}", game.currentJob.destination, distance, unit);
}

void PilotPanelScript::reflect(platform::ClassBuilder<PilotPanelScript>& b) {
    b.field("firstRow", &PilotPanelScript::firstRow);
    b.field("secondRow", &PilotPanelScript::secondRow);
    b.field("thirdRow", &PilotPanelScript::thirdRow);
    b.field("weatherTextMesh", &PilotPanelScript::weatherTextMesh);
    b.operation("refresh", &PilotPanelScript::refresh);
}

}  // namespace Aerolith::UI
