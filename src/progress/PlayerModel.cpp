/*
 * Holds the player's progress: coins, stars, missions, homes, the saved place and the chosen
 * helicopter. Values live in the preferences store, and setters write there at once. Coins and
 * stars share the Balance helper, which caches each amount in static state after the first read;
 * change them only through these methods, or cache and store drift apart. Saved positions and
 * rotations are kept as text and checked when read, with a neutral value returned when the text is
 * unusable.
 */
#include "progress/PlayerModel.h"

#include <array>
#include <optional>

#include "common/StoredKeys.h"
#include "platform/content/Fields.h"
#include "platform/diagnostics/Culture.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "services/NativeController.h"

using platform::PlayerPrefs;

namespace {

// Must stay in step with parseThreeNumbers, which splits at single spaces.
std::string threeNumbers(const platform::Vector3& v) {
    return platform::formatFloat(v.x) + " " + platform::formatFloat(v.y) + " " + platform::formatFloat(v.z);
}

// Exactly what threeNumbers writes: three numbers, one space between each. Anything else (a
// hand-edited file, numbers written with a decimal comma) is logged and treated as nothing
// saved, rather than resuming the flight at a made-up point.
std::optional<platform::Vector3> parseThreeNumbers(std::string_view key, std::string_view text) {
    std::array<float, 3> values{};
    size_t count = 0;
    bool ok = true;
    size_t start = 0;
    while (ok) {
        const size_t space = text.find(' ', start);
        const std::string_view piece = text.substr(start, space == std::string_view::npos ? text.size() - start : space - start);
        const std::optional<float> value = platform::parseFloat(piece);
        // The count is tested before the write below, so a fourth number ends the loop instead of
        // running past the array.
        if (!value || count == values.size()) {
            ok = false;
        } else {
            values[count++] = *value;
        }
        // The last piece has no space after it, so it is parsed first and the loop ends here.
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    // Catches too few numbers as well: "1 2" parses without error but leaves count at 2.
    if (!ok || count != values.size()) {
        platform::Log::warning("stored \"" + std::string(key) + "\" is not three numbers (\"" + std::string(text) +
                               "\"); treated as nothing saved");
        return std::nullopt;
    }
    return platform::Vector3{values[0], values[1], values[2]};
}

}  // namespace

// The strings, odd spelling included, are the names the fields are registered under, so renaming a
// member does not require changing its string.
void PlayerModel::reflect(platform::ClassBuilder<PlayerModel>& b) {
    b.field("defaultMoney", &PlayerModel::defaultMoney);
    b.field("defaultStars", &PlayerModel::defaultStars);
    b.field("deafaultLoadIsland", &PlayerModel::deafaultLoadIsland);
    b.field("deafaultLoadPositionIndex", &PlayerModel::deafaultLoadPositionIndex);
}

// Records the start date on the first run only. The date is written before the flag, so a set flag
// means the date was written first; getInstallDate() reads it back.
void PlayerModel::onLoaded() {
    if (PlayerPrefs::getInt(StoredKeys::playerFirstRun, StoredKeys::playerFirstRunDefault) != 0) return;
    PlayerPrefs::setString(StoredKeys::gameStartDatetime, platform::formatDateTime(platform::WallClock::now()));
    PlayerPrefs::setInt(StoredKeys::playerFirstRun, 1);
}

void PlayerModel::resetInstanceForTests() {
    SingletonScriptableObject<PlayerModel>::resetInstanceForTests();
    // The cached amounts are static and outlive the instance, so they are reset separately;
    // otherwise the next instance would start with the old balance.
    privateCoins = -1;
    playerStars = -1;
}

// A short-lived view of one currency: a reference to its cache, its store key and the member
// holding its default. Coins and stars differ only in these three, so the rules for reading,
// writing and spending exist once.
struct PlayerModel::Balance {
    int& cache;
    std::string_view key;
    int PlayerModel::*fallback;

    int get() const {
        // The cache value -1 means not yet read. The default comes from the data asset through
        // instance() and counts only while the store has no amount.
        if (cache == -1) cache = PlayerPrefs::getInt(key, instance().*fallback);
        return cache;
    }

    void set(int value) const {
        // Cache and store are written together, so a later get() agrees with what the next run
        // will read.
        cache = value;
        PlayerPrefs::setInt(key, value);
    }

    bool spend(int value) const {
        // A balance equal to the price is enough: 100 coins pay a price of 100 and leave 0. A
        // refusal writes nothing.
        if (get() < value) return false;
        set(get() - value);
        return true;
    }
};

PlayerModel::Balance PlayerModel::coinBalance() {
    return {privateCoins, StoredKeys::ownMoney, &PlayerModel::defaultMoney};
}

PlayerModel::Balance PlayerModel::starBalance() {
    return {playerStars, StoredKeys::playerStars, &PlayerModel::defaultStars};
}

int PlayerModel::coins() { return coinBalance().get(); }

void PlayerModel::setCoins(int value) { coinBalance().set(value); }

bool PlayerModel::spendCoins(int value) { return coinBalance().spend(value); }

// Goes through setCoins, so the new sum is stored as well as cached.
void PlayerModel::earnCoins(int value) { setCoins(coins() + value); }

int PlayerModel::stars() { return starBalance().get(); }

void PlayerModel::setStars(int value) { starBalance().set(value); }

bool PlayerModel::spendStars(int value) { return starBalance().spend(value); }

void PlayerModel::earnStars(int value) { setStars(stars() + value); }

// Both balances are checked before either is touched: with 500 coins and 3 stars, a price of 400
// coins and 5 stars is refused and the 500 coins stay. Two separate spend calls could take the
// coins and then fail on the stars.
bool PlayerModel::spendCurrencies(int coinCount, int starCount) {
    if (coins() < coinCount || stars() < starCount) return false;
    setCoins(coins() - coinCount);
    setStars(stars() - starCount);
    return true;
}

// Island and index have separate keys, and each falls back to its own default from the data asset.
std::pair<Islands, int> PlayerModel::loadPosition() const {
    const int island = PlayerPrefs::getInt(StoredKeys::loadPositionIsland, static_cast<int>(deafaultLoadIsland));
    const int index = PlayerPrefs::getInt(StoredKeys::loadPositionIndex, deafaultLoadPositionIndex);
    return {static_cast<Islands>(island), index};
}

void PlayerModel::setLoadPosition(std::pair<Islands, int> position) {
    PlayerPrefs::setInt(StoredKeys::loadPositionIsland, static_cast<int>(position.first));
    PlayerPrefs::setInt(StoredKeys::loadPositionIndex, position.second);
}

int PlayerModel::jobCount() const {
    return PlayerPrefs::getInt(StoredKeys::finishedJobsCount, StoredKeys::finishedJobsCountDefault);
}

void PlayerModel::setJobCount(int value) { PlayerPrefs::setInt(StoredKeys::finishedJobsCount, value); }

// Whole-number division gives one level per ten finished jobs: 9 jobs are level 0, 10 are level 1
// and 27 are level 2.
int PlayerModel::level() const { return jobCount() / 10; }

void PlayerModel::markHomeBought(std::string_view name) {
    NativeController::trackEvent("home_buy_" + std::string(name));
    PlayerPrefs::setInt(StoredKeys::homeIsBought(name), 1);
}

// Only the exact value 1, as markHomeBought writes it, counts as bought.
bool PlayerModel::isHomeBought(std::string_view name) const {
    return PlayerPrefs::getInt(StoredKeys::homeIsBought(name), 0) == 1;
}

// Stores position, rotation and home name under three keys, which the three getSaved methods read
// separately. The rotation goes through Euler angles so that it fits the same three-number text as
// the position.
void PlayerModel::savePosition(const platform::Vector3& position, const platform::Quaternion& rotation,
                               std::string_view positionName) {
    PlayerPrefs::setString(StoredKeys::playerSavedPosition, threeNumbers(position));
    PlayerPrefs::setString(StoredKeys::playerSavedRotation, threeNumbers(platform::math::eulerAngles(rotation)));
    PlayerPrefs::setString(StoredKeys::playerSavedHomeName, positionName);
    NativeController::trackEvent("home_save_" + std::string(positionName));
}

platform::Vector3 PlayerModel::getSavedPosition() const {
    const std::string text = PlayerPrefs::getString(StoredKeys::playerSavedPosition, "");
    if (text.empty()) return platform::Vector3{0.0f};
    const auto position = parseThreeNumbers(StoredKeys::playerSavedPosition, text);
    if (!position) return platform::Vector3{0.0f};
    // The point is raised by 1 on reading, not on saving: a stored height of 20 is returned as 21
    // however often it is read. The zero vector returned above for a missing or unusable position
    // is not raised.
    return *position + platform::Vector3{0.0f, 1.0f, 0.0f};
}

platform::Quaternion PlayerModel::getSavedRotation() const {
    const std::string text = PlayerPrefs::getString(StoredKeys::playerSavedRotation, "");
    if (text.empty()) return platform::math::identity;
    const auto angles = parseThreeNumbers(StoredKeys::playerSavedRotation, text);
    if (!angles) return platform::math::identity;
    // Reverses the eulerAngles call in savePosition, so both must keep the same angle convention.
    return platform::math::euler(*angles);
}

std::string PlayerModel::getSavedHomeName() const {
    return PlayerPrefs::getString(StoredKeys::playerSavedHomeName, StoredKeys::playerSavedHomeNameDefault);
}

// Despite the shared name, this overload records the result of one level and does not touch the
// star balance that setStars(int) changes. The new value replaces the stored one without
// comparison: 2 written over 3 leaves 2.
void PlayerModel::setStars(int levelId, int star) { PlayerPrefs::setInt(StoredKeys::levelStarsCount(levelId), star); }

int PlayerModel::getStars(int levelId) const { return PlayerPrefs::getInt(StoredKeys::levelStarsCount(levelId), 0); }

// A group with nothing stored starts at level 0.
int PlayerModel::getTrainingCurrentLevelByGroup(std::string_view groupName) const {
    return PlayerPrefs::getInt(StoredKeys::trainingCurrentLevelFor(groupName), 0);
}

void PlayerModel::setTrainingCurrentLevelByGroup(std::string_view groupName, int value) {
    PlayerPrefs::setInt(StoredKeys::trainingCurrentLevelFor(groupName), value);
}

// The key takes both the group and the level, so getTrainingStars must be given the same pair to
// find the result.
void PlayerModel::setTrainingStars(std::string_view groupName, int levelId, int star) {
    PlayerPrefs::setInt(StoredKeys::trainingLevelStarsCount(groupName, levelId), star);
}

int PlayerModel::getTrainingStars(std::string_view groupName, int levelId) const {
    return PlayerPrefs::getInt(StoredKeys::trainingLevelStarsCount(groupName, levelId), 0);
}

int PlayerModel::achievedMission() {
    // Read from the store once; later calls answer from the cache, which setAchievedMission keeps
    // current.
    if (_achievedMission == -1)
        _achievedMission = PlayerPrefs::getInt(StoredKeys::playerAchievedMission, StoredKeys::playerAchievedMissionDefault);
    return _achievedMission;
}

void PlayerModel::setAchievedMission(int value) {
    _achievedMission = value;
    PlayerPrefs::setInt(StoredKeys::playerAchievedMission, value);
}

HelicopterType PlayerModel::currentHelicopterType() {
    if (_currentHelicopterType == -1) {
        const HelicopterType fallback = StoredKeys::currentHelicopterTypeDefault;
        const int stored = PlayerPrefs::getInt(StoredKeys::currentHelicopterType, static_cast<int>(fallback));
        // Valid numbers run from 0 to the enum's count less one, so the cast at the end yields an
        // existing helicopter.
        if (stored >= 0 && stored < platform::enumCount<HelicopterType>()) {
            _currentHelicopterType = stored;
        } else {
            // An older or hand-edited file: the world would look up a helicopter that does not
            // exist and leave the player nothing to fly.
            platform::Log::warning("stored \"" + std::string(StoredKeys::currentHelicopterType) + "\" holds " +
                                   std::to_string(stored) + ", which is no helicopter of this game; " +
                                   std::string(platform::enumName(fallback)) + " is used");
            // Caching the fallback also keeps the warning from repeating on later calls. The store
            // is left as it was until setCurrentHelicopterType writes a new choice.
            _currentHelicopterType = static_cast<int>(fallback);
        }
    }
    return static_cast<HelicopterType>(_currentHelicopterType);
}

void PlayerModel::setCurrentHelicopterType(HelicopterType type) {
    _currentHelicopterType = static_cast<int>(type);
    PlayerPrefs::setInt(StoredKeys::currentHelicopterType, _currentHelicopterType);
}

// Text that does not parse as a date gives the minimum date instead of an error, so callers must
// expect that value.
platform::DateTime PlayerModel::getInstallDate() const {
    return platform::parseDateTime(PlayerPrefs::getString(StoredKeys::gameStartDatetime, ""))
        .value_or(platform::DateTime::minValue());
}
