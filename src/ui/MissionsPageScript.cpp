/*
 * Turns the buttons below the page into a level picker and keeps their look in step with the
 * player's progress. The first show() binds the buttons and fills tiles_ from their object names;
 * each show() then settles selected_ and passes it to select(), which recolours the tiles and
 * rewrites the texts. A click on a tile ends in the same select(), so tiles and texts change
 * together. onPlay() flies whatever selected_ holds at that moment.
 */
#include "ui/MissionsPageScript.h"

#include <string>
#include <string_view>

#include "game/GameManager.h"
#include "missions/Levels.h"
#include "missions/TrainingLevels.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"
#include "services/NativeController.h"
#include "ui/HomePageScript.h"
#include "ui/LevelProgress.h"
#include "ui/LoadingPageScript.h"
#include "ui/PageButtons.h"
#include "ui/PageHelpers.h"

namespace Aerolith::UI {

namespace {

// The trailing space belongs to the prefix, because levelOfTile() keeps the space in the head it
// compares with this.
constexpr std::string_view kMissionPrefix = "Mission ";

// The level a tile's name stands for: "Mission 12", "LANDING 3"; none for any other name.
std::shared_ptr<const Level> levelOfTile(std::string_view name) {
    // Split at the last space, so a group name may contain spaces itself: "LANDING 3" gives the
    // head "LANDING " and the number "3".
    const size_t space = name.rfind(' ');
    if (space == std::string_view::npos) return nullptr;
    const std::string_view head = name.substr(0, space + 1);
    const std::string_view number = name.substr(space + 1);
    int id = 0;
    for (char c : number) {
        if (c < '0' || c > '9') return nullptr;
        id = id * 10 + (c - '0');
    }
    // A name that ends in a space passes the digit loop with id still 0 and would be taken for
    // level 0 without this test.
    if (number.empty()) return nullptr;
    if (head == kMissionPrefix) return Levels::instance().getByIndex(id);
    // The group is looked up without the trailing space, so "LANDING " is searched as "LANDING".
    const LevelMap* group = TrainingLevels::instance().getLevelGroups().find(head.substr(0, space));
    if (!group) return nullptr;
    // Compares the id stored in the level, not the map's key, so the result does not depend on how
    // the group is keyed.
    for (const auto& entry : *group) {
        if (entry.second->id == id) return entry.second;
    }
    return nullptr;
}

// Works on its own copy, so the level's description keeps its line breaks.
std::string withoutLineBreaks(std::string text) {
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

// Time and checkpoints appear only where they apply: a limit of 0 or less means no time part, and
// a checkpoint count is ignored outside RandomCheckPoints. The limit is cut to whole seconds, so
// 90.9 reads "90 s", and an hour below 10 gets a leading zero, so 7 reads "07:00".
std::string detailsOf(const Level& level) {
    std::string text = "Aircraft: " + level.vehicleName;
    if (level.gameTimeLimit > 0.0f) {
        text += "   Time: " + std::to_string(static_cast<int>(level.gameTimeLimit)) + " s";
    }
    if (level.neededCheckpointsCount > 0 && level.gameType == Level::GameType::RandomCheckPoints) {
        text += "   Checkpoints: " + std::to_string(level.neededCheckpointsCount);
    }
    text += "   Hour: " + std::string(level.dayHour < 10 ? "0" : "") + std::to_string(level.dayHour) + ":00";
    text += "   Wind: " + std::to_string(level.windPercent) + "%";
    return text;
}

// The lock is tested before the rating, so a locked level never reports stars. A level with a
// title belongs to a training group and is worded by that group's title.
std::string statusOf(const Level& level) {
    if (!LevelProgress::isUnlocked(level)) {
        return level.title ? "Locked: win the level before it in " + *level.title
                           : "Locked: win mission " + std::to_string(level.id) + " first";
    }
    const int stars = LevelProgress::stars(level);
    if (stars <= 0) return "Not won yet";
    return "Won with " + std::to_string(stars) + (stars == 1 ? " star" : " stars");
}

}  // namespace

void MissionsPageScript::show() {
    AbstractUIScript::show();
    // show() runs again on every change to this page, and binding twice would make each click run
    // its action twice.
    if (!bound_) {
        bound_ = true;
        bindPageButtons<MissionsPageScript>(*this, {{"Play", &MissionsPageScript::onPlay, &SoundEffects::buttonClick},
                                                    {"Back", &MissionsPageScript::onBack, &SoundEffects::buttonClick2}});
        bindTiles();
    }
    // The first open mission not won yet, else the last one chosen.
    std::shared_ptr<const Level> first;
    // Runs in the order the buttons were found. Levels with a title are training levels and are
    // passed over, so only missions can be proposed.
    for (const Tile& tile : tiles_) {
        if (tile.level->title || !LevelProgress::isUnlocked(*tile.level)) continue;
        if (!first && LevelProgress::stars(*tile.level) == 0) first = tile.level;
    }
    // A level chosen earlier is kept; the proposal counts only while nothing is selected. When no
    // tile offers an open mission without stars, the level at index 0 is taken.
    if (!selected_) selected_ = first ? first : Levels::instance().getByIndex(0);
    // Called even when the selection is unchanged, so that stars and locks changed since the last
    // visit are drawn again.
    select(selected_);
}

// Buttons whose names yield no level are skipped, which is how "Play" and "Back" stay out of
// tiles_.
void MissionsPageScript::bindTiles() {
    std::vector<platform::Button*> buttons;
    gameObject().getComponentsInChildren(buttons, true);
    for (platform::Button* button : buttons) {
        std::shared_ptr<const Level> level = levelOfTile(button->gameObject().name());
        if (!level) continue;
        Tile tile;
        tile.level = level;
        tile.button = button;
        tile.face = button->gameObject().getComponent<platform::UIImage>();
        // A missing star child still gets an empty entry, so the index in the vector stays the
        // star's number and the rating test in refreshTiles() holds for the others.
        for (int i = 0; i < 3; ++i) {
            platform::Transform* star = button->transform().find("Star" + std::to_string(i));
            tile.stars.emplace_back(star ? star->gameObject().getComponent<platform::UIImage>() : nullptr);
        }
        if (platform::Transform* lock = button->transform().find("Lock")) tile.lock = &lock->gameObject();
        // The listener keeps its own shared copy of the level. It must not refer to the local
        // tile, which is moved into tiles_ just below and may move again as the vector grows.
        button->onClick.addListener([this, level] {
            playPageSound(&SoundEffects::buttonClick2);
            select(level);
        });
        tiles_.push_back(std::move(tile));
    }
}

// The selected colour wins over the locked one, so a locked tile can be picked and read about
// while its lock stays visible. Selection is tested by pointer, not by id, as ids can repeat
// between missions and training groups. With a rating of 2, stars 0 and 1 are lit and star 2 is
// dimmed.
void MissionsPageScript::refreshTiles() {
    for (const Tile& tile : tiles_) {
        const bool open = LevelProgress::isUnlocked(*tile.level);
        const int stars = open ? LevelProgress::stars(*tile.level) : 0;
        if (platform::UIImage* face = tile.face.get()) {
            face->setColor(tile.level == selected_ ? selectedTileColor : open ? tileColor : lockedTileColor);
        }
        for (size_t i = 0; i < tile.stars.size(); ++i) {
            if (platform::UIImage* star = tile.stars[i].get()) {
                star->gameObject().setActive(open);
                star->setColor(static_cast<int>(i) < stars ? starOnColor : starOffColor);
            }
        }
        setPageObjectShown(tile.lock, !open);
    }
}

// Takes the level by value, so show() can pass selected_ itself. The tiles are refreshed before
// the null test; with no level they lose their highlight while the texts stay as they were.
void MissionsPageScript::select(std::shared_ptr<const Level> level) {
    selected_ = std::move(level);
    refreshTiles();
    if (!selected_) return;
    const Level& shown = *selected_;
    setPageText(titleText, shown.title ? "TRAINING " + shown.name : "MISSION " + shown.name);
    setPageText(descriptionText, withoutLineBreaks(shown.description));
    setPageText(detailText, detailsOf(shown));
    setPageText(statusText, statusOf(shown));
    setPageObjectShown(playButton, LevelProgress::isUnlocked(shown));
}

// Repeats the lock test although the button is hidden for locked levels, because the operation is
// also registered by name and can be run without the button.
void MissionsPageScript::onPlay() {
    if (!selected_ || !LevelProgress::isUnlocked(*selected_)) return;
    // The loading page is put up before the load is requested. This also hides the present page,
    // so nothing after it should count on the page being visible.
    changePage<LoadingPageScript>();
    GameManager::loadLevel(LevelProgress::modeOf(*selected_), selected_);
    if (NativeController::adsUtil) NativeController::adsUtil->showInterstitial();
}

void MissionsPageScript::onBack() { changePage<HomePageScript>(); }

void MissionsPageScript::reflect(platform::ClassBuilder<MissionsPageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("titleText", &MissionsPageScript::titleText);
    b.field("descriptionText", &MissionsPageScript::descriptionText);
    b.field("detailText", &MissionsPageScript::detailText);
    b.field("statusText", &MissionsPageScript::statusText);
    b.field("playButton", &MissionsPageScript::playButton);
    b.field("starOnColor", &MissionsPageScript::starOnColor);
    b.field("starOffColor", &MissionsPageScript::starOffColor);
    b.field("tileColor", &MissionsPageScript::tileColor);
    b.field("lockedTileColor", &MissionsPageScript::lockedTileColor);
    b.field("selectedTileColor", &MissionsPageScript::selectedTileColor);
    b.operation("onPlay", &MissionsPageScript::onPlay);
    b.operation("onBack", &MissionsPageScript::onBack);
}

}  // namespace Aerolith::UI
