#include "ui/PilotPanelScript.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "navigation/UnitConvert.h"
#include "platform/content/Fields.h"
#include "platform/core/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"
#include "progress/GameSettings.h"
#include "progress/GameplayData.h"
#include "progress/Registry.h"
#include "ui/TextFormat.h"
#include "world/DayTimeModel.h"

namespace Aerolith::UI {

namespace {

constexpr float kRefreshSeconds = 0.5f;
constexpr std::string_view kNoJob = "\u2014";  // an em dash

void write(const platform::Ref<platform::Text>& text, std::string_view value) {
    if (platform::Text* t = text.get()) t->setText(value);
}

void writeUpper(const platform::Ref<platform::Text>& text, TextLine line) {
    line.toUpper();
    writeText(text.get(), line);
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
    // Assigned in place: the unit names fit the string's own buffer, so nothing is allocated.
    speedUnit.assign(platform::enumName(GameSettings::instance().speedType()));
    std::transform(speedUnit.begin(), speedUnit.end(), speedUnit.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    writeFirstRow(flight);

    GameManager& game = GameManager::instance();
    DayTimeModel& day = DayTimeModel::instance();
    switch (game.gameMode) {
        case GameMode::Mission:
        case GameMode::Training:
            writeCheckpoints();
            break;
        case GameMode::Job:
            write(secondRow, day.getTimeString());
            writeUpper(thirdRow, jobInformation());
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

void PilotPanelScript::update() {
    // The display rewrites its figures every frame; between two refreshes of the panel a new
    // sample would otherwise show on the display half a second before it does here, and the two
    // read differently all through a climb or a speed-up.
    if (TimerUtil::paused()) return;
    const GameplayData& flight = GameplayData::instance();
    if (flight.flightSpeed != shownSpeed_ || flight.flightAltitude != shownAltitude_) writeFirstRow(flight);
    // A ring passed counts on the panel at once: half a second of the old count after the chime
    // reads as a pass that did not count.
    if (GameManager::instance().isMissionOrTraining() && GameManager::instance().checkPointInfo != shownCheckpoints_)
        writeCheckpoints();
}

void PilotPanelScript::writeCheckpoints() {
    const std::string& info = GameManager::instance().checkPointInfo;
    shownCheckpoints_.assign(info);
    writeUpper(thirdRow, formatLine("{}", info));
}

void PilotPanelScript::writeFirstRow(const GameplayData& flight) {
    shownSpeed_ = flight.flightSpeed;
    shownAltitude_ = flight.flightAltitude;
    // The display's speed figure is km/h; the panel shows it in the unit it names. Height is
    // read off the sea: a wreck under it is at 0 m, as on the display.
    const float speed = UnitConvert::getUserSpeed(speedUnit, flight.flightSpeed * 10.0f);
    writeText(firstRow.get(), "{} {} / {} m", std::lround(speed), speedUnit,
              std::max(0L, std::lround(flight.flightAltitude)));
}

TextLine PilotPanelScript::jobInformation() const {
    const GameManager& game = GameManager::instance();
    // Without a job there is no destination to measure to; " : 0MI" would read as one here.
    if (game.currentJob.destination.empty()) return formatLine("{}", kNoJob);
    const std::string unit = UnitConvert::getDistanceUnit(speedUnit);
    const int distance = UnitConvert::getDistanceValue(Registry::vehicleCurrentPosition, game.jobDestinationPosition, unit);
    return formatLine("{} : {}{}", game.currentJob.destination, distance, unit);
}

void PilotPanelScript::reflect(platform::ClassBuilder<PilotPanelScript>& b) {
    b.field("firstRow", &PilotPanelScript::firstRow);
    b.field("secondRow", &PilotPanelScript::secondRow);
    b.field("thirdRow", &PilotPanelScript::thirdRow);
    b.field("weatherTextMesh", &PilotPanelScript::weatherTextMesh);
    b.operation("refresh", &PilotPanelScript::refresh);
}

}  // namespace Aerolith::UI
