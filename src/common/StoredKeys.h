#pragma once
// Every key the game keeps in the preferences store, in one place, so that a typo cannot split
// one value over two keys. A key keeps the type it is first written with (int, float or text);
// the comment says which. Yes/no values are ints, 1 for yes. Enumerations are stored as their
// number, except the automatic quality level, which is stored by name.
//
// Keys built from a name use the enum value's name exactly as declared (Devezorad, Rocky) or the
// object's name; keys built from a number use its plain decimal text. Nothing is ever deleted.
//
// Where a default does not come from a data asset it is given here next to its key; defaults
// that a data asset supplies (coins, stars, start point, ownership of helicopters, paints,
// stickers and islands) belong to that asset.
#include <string>
#include <string_view>

#include "common/SharedTypes.h"
#include "platform/core/Enums.h"
#include "platform/diagnostics/Culture.h"

namespace StoredKeys {

// Player progress.
inline constexpr std::string_view ownMoney = "own_money";                       // int; default defaultMoney
inline constexpr std::string_view playerStars = "player_stars";                 // int; default defaultStars
inline constexpr std::string_view loadPositionIsland = "load_position_island";  // int (Islands)
inline constexpr std::string_view loadPositionIndex = "load_position_index";    // int
inline constexpr std::string_view finishedJobsCount = "Finished_Jobs_Count";    // int
inline constexpr int finishedJobsCountDefault = 0;
// Text "x y z", invariant culture; empty means nothing saved.
inline constexpr std::string_view playerSavedPosition = "player_saved_position";
// Text "x y z" of Euler angles in degrees, invariant culture; empty means nothing saved.
inline constexpr std::string_view playerSavedRotation = "player_saved_rotation";
inline constexpr std::string_view playerSavedHomeName = "player_saved_home_name";  // text
inline constexpr std::string_view playerSavedHomeNameDefault = "Capital Island";
inline constexpr std::string_view playerAchievedMission = "player_achievedMission";  // int
inline constexpr int playerAchievedMissionDefault = 0;
inline constexpr std::string_view currentHelicopterType = "current_helicopter_type";  // int (HelicopterType)
inline constexpr HelicopterType currentHelicopterTypeDefault = HelicopterType::Devezorad;
inline constexpr std::string_view playerFirstRun = "player_first_run";  // int; 1 once the first start is recorded
inline constexpr int playerFirstRunDefault = 0;
// int; 1 once the first flight has taught the controls (take off, then steer).
inline constexpr std::string_view controlsHintShown = "controls_hint_shown";
// int; 1 once the first flight of an aeroplane has taught its controls.
inline constexpr std::string_view planeControlsHintShown = "plane_controls_hint_shown";
// Text "yyyy-MM-ddTHH:mm:ss" of the local date-time of the first start; empty until then.
inline constexpr std::string_view gameStartDatetime = "game_start_datetime";

// Settings.
inline constexpr std::string_view currentTimeMode = "current_time_mode";  // int (TimeMode)
inline constexpr TimeMode currentTimeModeDefault = TimeMode::FAST_DAYS;
inline constexpr std::string_view currentInputMode = "current_input_mode";  // int (InputMode)
inline constexpr InputMode currentInputModeDefault = InputMode::UI;
inline constexpr std::string_view currentSpeedType = "current_speed_type";  // int (SpeedType)
inline constexpr SpeedType currentSpeedTypeDefault = SpeedType::MPH;
inline constexpr std::string_view quality = "quality";  // int (Quality)
inline constexpr Quality qualityDefault = Quality::Medium;
inline constexpr std::string_view music = "music";  // int, level
inline constexpr int musicDefault = 50;
inline constexpr std::string_view musicState = "music_state";  // int, yes/no
inline constexpr int musicStateDefault = 1;
inline constexpr std::string_view volume = "volume";  // int, master level
inline constexpr int volumeDefault = 100;
inline constexpr std::string_view volumeState = "volume_state";  // int, yes/no
inline constexpr int volumeStateDefault = 1;
inline constexpr std::string_view sound = "sound";  // int, sound-effects level
inline constexpr int soundDefault = 50;
inline constexpr std::string_view soundState = "sound_state";  // int, yes/no
inline constexpr int soundStateDefault = 1;
// Text: "NONE", "LOW", "NORMAL", "HIGH" or "BEST".
inline constexpr std::string_view qualityManagerQualitymode = "QualityManager_qualitymode";
inline constexpr std::string_view qualityManagerQualitymodeDefault = "HIGH";
inline constexpr std::string_view isDoesPlayerRatingDone = "is_does_player_rating_done";  // int, tested for 1
inline constexpr int isDoesPlayerRatingDoneDefault = 0;

// Keys built from a name or number.

namespace detail {
inline std::string join(std::string_view a, std::string_view b) {
    std::string key;
    key.reserve(a.size() + b.size());
    key.append(a).append(b);
    return key;
}
inline std::string join(std::string_view a, std::string_view b, int index) {
    return join(join(a, b), std::to_string(index));
}
}  // namespace detail

// int, tested for 1; default 0. By the name of the home's world object.
inline std::string homeIsBought(std::string_view homeName) { return detail::join("home_is_bought_", homeName); }
// int; default 0.
inline std::string levelStarsCount(int levelId) { return detail::join("level_stars_count_", std::to_string(levelId)); }
// int; default 0. A training level's rating, kept apart from the missions' (whose ids 0 to 3 the
// training levels of every group share): "level_stars_count_takeoff_2". Lower-cased as below.
inline std::string trainingLevelStarsCount(std::string_view groupName, int levelId) {
    return detail::join(detail::join("level_stars_count_", platform::toLowerInvariant(groupName)), "_", levelId);
}
// int; default 0. Lower-cased so "Takeoff" and "TAKEOFF" share one key; invariant, so a device
// language with its own case rules (Turkish dotted i) cannot move the key.
inline std::string trainingCurrentLevelFor(std::string_view groupName) {
    return detail::join("training_current_level_for_", platform::toLowerInvariant(groupName));
}
// int, yes/no; default isUnlockedByDefault of the island asset.
inline std::string islandUnlocked(Islands island) { return detail::join("island_unlocked_", platform::enumName(island)); }
// int, yes/no; default isBoughtByDefault of the helicopter asset.
inline std::string helicopterBought(HelicopterType type) {
    return detail::join("helicopter_bought_", platform::enumName(type));
}
// int, index of the chosen paint; default 0.
inline std::string helicopterColorIndex(HelicopterType type) {
    return detail::join("helicopter_color_index_", platform::enumName(type));
}
inline constexpr int helicopterColorIndexDefault = 0;
// int, yes/no; default isBoughtByDefault of the paint asset.
inline std::string colorBought(HelicopterType type, int paintIndex) {
    return detail::join(platform::enumName(type), "_color_bought_", paintIndex);
}
// float; default defaultSmoothness of the paint asset.
inline std::string colorSmoothness(HelicopterType type, int paintIndex) {
    return detail::join(platform::enumName(type), "_color_smoothness_", paintIndex);
}
// float; default defaultMetallic of the paint asset.
inline std::string colorMetallic(HelicopterType type, int paintIndex) {
    return detail::join(platform::enumName(type), "_color_metallic_", paintIndex);
}
// int, yes/no; default isBoughtByDefault of the sticker asset.
inline std::string stickerBought(HelicopterType type, int stickerIndex) {
    return detail::join(platform::enumName(type), "_sticker_bought_", stickerIndex);
}
// int, tested for 1; default 0. A vehicle of the older vehicle catalog, by its id.
inline std::string vehicleIsBought(int vehicleId) { return detail::join("vehicle_is_bought_", std::to_string(vehicleId)); }

}  // namespace StoredKeys
