#pragma once
// The player's progress: coins and stars, the start point of the next flight, homes bought and
// the flight saved at one, mission and training progress, the chosen helicopter and the date of
// the first start. Every value lives in the preferences store under its key in StoredKeys.h and
// is written the moment it changes; this is a thin typed layer over the store with a small cache,
// so any screen may read or change progress at any time. Nothing is saved on pause or quit
// because nothing is ever pending.
//
// The data asset "PlayerModel" sets only the defaults a fresh install starts from.
//
// Main thread only.
#include <string>
#include <string_view>
#include <utility>

#include "common/SharedTypes.h"
#include "common/SingletonScriptableObject.h"
#include "platform/content/Resources.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/diagnostics/DateTime.h"

class PlayerModel : public SingletonScriptableObject<PlayerModel>, public platform::Asset {
public:
    // Set in the data asset; the initialisers are what a game without the asset starts from.
    int defaultMoney = 5000;                  // coins while the store holds no coin count
    int defaultStars = 1000;                  // stars while the store holds no star count
    Islands deafaultLoadIsland = Islands::City;  // start island while none is stored
    int deafaultLoadPositionIndex = 0;        // start point on that island while none is stored

    static void reflect(platform::ClassBuilder<PlayerModel>& b);

    // Currencies. Static, like their caches: every reader in the process shares one balance. A
    // write goes to the store at once, so the store never lags behind the cache.
    static int coins();
    static void setCoins(int value);
    // False, with nothing changed, when the balance is short; spending all of it succeeds.
    static bool spendCoins(int value);
    static void earnCoins(int value);
    static int stars();
    // The star balance. Not to be confused with setStars(levelId, star), the rating of a level.
    static void setStars(int value);
    static bool spendStars(int value);
    static void earnStars(int value);
    // Both or nothing: when either balance is short, neither is touched.
    static bool spendCurrencies(int coinCount, int starCount);

    // The start point the helicopter is placed at when the world loads: island and the index of
    // the point on it. Entering a contract point stores its island with index 0.
    std::pair<Islands, int> loadPosition() const;
    void setLoadPosition(std::pair<Islands, int> position);

    int jobCount() const;
    void setJobCount(int value);
    // One level per ten finished jobs.
    int level() const;

    // Homes are named by their world object.
    void markHomeBought(std::string_view name);
    bool isHomeBought(std::string_view name) const;

    // The flight saved at a home. Numbers are stored in the invariant culture, so a change of
    // the device language cannot make a save unreadable.
    void savePosition(const platform::Vector3& position, const platform::Quaternion& rotation,
                      std::string_view positionName);
    // One unit above the stored point, so the helicopter does not resume inside its pad. The zero
    // vector means nothing is saved; so does a stored text that is not three numbers (logged).
    platform::Vector3 getSavedPosition() const;
    // Identity when nothing is saved or the stored text is not three angles (logged).
    platform::Quaternion getSavedRotation() const;
    std::string getSavedHomeName() const;

    // Mission rating by level id, and training progress by group (case does not matter).
    void setStars(int levelId, int star);
    int getStars(int levelId) const;
    int getTrainingCurrentLevelByGroup(std::string_view groupName) const;
    void setTrainingCurrentLevelByGroup(std::string_view groupName, int value);
    // A training level's rating, by group and id within the group.
    void setTrainingStars(std::string_view groupName, int levelId, int star);
    int getTrainingStars(std::string_view groupName, int levelId) const;

    int achievedMission();
    void setAchievedMission(int value);

    HelicopterType currentHelicopterType();
    void setCurrentHelicopterType(HelicopterType type);

    // The local date-time of the first start; DateTime::minValue() when none is stored or the
    // stored text does not parse.
    platform::DateTime getInstallDate() const;

    // Forgets the instance and the currency caches, so the next use reads a fresh store.
    static void resetInstanceForTests();

protected:
    // Records the first start: the date once, and the flag that it has been recorded.
    void onLoaded() override;

private:
    // One currency: its cache, the key it is stored under and the asset field it starts from.
    struct Balance;
    static Balance coinBalance();
    static Balance starBalance();

    // -1 means not yet read from the store.
    static inline int privateCoins = -1;
    static inline int playerStars = -1;
    int _achievedMission = -1;
    int _currentHelicopterType = -1;
};
