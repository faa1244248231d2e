/*
 * Exercises the helicopter catalog, the timed unlock and the purchase of a vehicle, using a real
 * preferences file in a temporary directory and a wall clock that the tests move. The catalog, the
 * player model, the preferences in use and the clock are shared by the whole process, so the
 * fixture sets them up before each test and puts them back afterwards. Restarting the game within
 * a test drops the cached objects but keeps the file, which separates what was stored from what
 * was only in memory.
 */
#include "missions/Vehicles.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/StoredKeys.h"
#include "platform/content/Content.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "progress/PlayerModel.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::DateTime;
using platform::PlayerPrefs;
using platform::PreferencesStore;

const DateTime kFirstStart = DateTime::fromCivil(2026, 6, 1, 10, 30, 0);
constexpr int kHour = 3600;

using testing_support::TempDir;

// A fresh install per test: its own store, the shipped content, the wall clock at kFirstStart.
class VehiclesTest : public ::testing::Test {
protected:
    // Declared before the store, so it is destroyed after it and the directory outlasts the open
    // file.
    TempDir dir;
    platform::Engine engine;
    std::unique_ptr<PreferencesStore> store;
    // Read while the fixture is constructed, before SetUp changes the root, so TearDown can
    // restore it.
    fs::path previousRoot = platform::contentRoot();

    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::TypeRegistry::add<PlayerModel>();
        platform::WallClock::startAt(kFirstStart);
        // Comes last so that the content root, the registered type and the clock are in place
        // before a test first asks for a vehicle.
        restartGame();
    }
    void TearDown() override {
        Vehicles::resetInstanceForTests();
        PlayerModel::resetInstanceForTests();
        store.reset();
        platform::WallClock::useSystemClock();
        platform::setContentRoot(previousRoot);
    }
    // What the next launch sees: the same store file, nothing cached.
    void restartGame() {
        // References returned by vehicle() before this point must not be used afterwards; look the
        // vehicle up again.
        Vehicles::resetInstanceForTests();
        PlayerModel::resetInstanceForTests();
        // Closes the file before it is reopened. Assigning alone would build the new store while
        // the old one still had the same file open.
        store.reset();
        store = std::make_unique<PreferencesStore>(dir.path() / "prefs.sqlite3");
        // PlayerPrefs is given a plain pointer, so it has to be pointed at each new store.
        PlayerPrefs::use(store.get());
    }
    // ASSERT macros cannot be used in a function that returns a value, so a missing vehicle
    // throws, which the framework reports as a failure.
    Vehicle& vehicle(const char* name) {
        Vehicle* found = Vehicles::instance().getByName(name);
        if (!found) throw std::runtime_error(std::string("no vehicle ") + name);
        return *found;
    }
};

TEST_F(VehiclesTest, CatalogHoldsTheEightHelicoptersInOrder) {
    const struct {
        const char* name;
        int price, hoursToUnlock;
        float engine, speed, durability, controls;
        const char* achievementName;
        float contractValueMultipier;
    } expected[] = {
        {"Devezorad", 0, 0, 0.1f, 0.2f, 0.25f, 0.2f, "achievement_civil_aircraft", 1},
        {"Bell 407GXi Police", 0, 0, 0.1f, 0.25f, 0.25f, 0.25f, "achievement_civil_aircraft", 1},
        {"HC2 Puma", 55000, 5, 0.12f, 0.3f, 0.25f, 0.28f, "achievement_piper_pa46", 1},
        {"CH-47 Chinook", 95000, 0, 0.12f, 0.28f, 0.4f, 0.35f, "achievement_cessba_182", 1},
        {"MH-6 Little Bird", 155000, 0, 0.2f, 0.37f, 0.5f, 0.3f, "achievement_boeing_777", 1.5f},
        {"Bell AH-1 Cobra", 200000, 0, 0.15f, 0.36f, 0.5f, 0.4f, "achievement_beach_baron", 1.2f},
        {"AH-64 Apache", 220000, 0, 0.2f, 0.45f, 0.5f, 0.55f, "achievement_airliner_atr_42", 1.5f},
        {"Mi24 Hind", 320000, 0, 0.3f, 0.53f, 0.7f, 0.63f, "achievement_boeing_777", 2},
    };
    Vehicles& catalog = Vehicles::instance();
    ASSERT_EQ(catalog.vehicleCount(), 8);
    for (int id = 0; id < 8; ++id) {
        const auto& row = expected[id];
        SCOPED_TRACE(row.name);
        const Vehicle* byIndex = catalog.getByIndex(id);
        ASSERT_TRUE(byIndex);
        // Both lookups must give the same object, not equal copies, so that a change made through
        // one is seen through the other.
        EXPECT_EQ(byIndex, catalog.getByName(row.name));
        EXPECT_TRUE(catalog.isKeyExist(row.name));
        EXPECT_EQ(byIndex->id, id);
        EXPECT_EQ(byIndex->name, row.name);
        EXPECT_EQ(byIndex->price, row.price);
        EXPECT_EQ(byIndex->hoursToUnlock, row.hoursToUnlock);
        EXPECT_FLOAT_EQ(byIndex->engine, row.engine);
        EXPECT_FLOAT_EQ(byIndex->speed, row.speed);
        EXPECT_FLOAT_EQ(byIndex->durability, row.durability);
        EXPECT_FLOAT_EQ(byIndex->controls, row.controls);
        EXPECT_EQ(byIndex->achievementName, row.achievementName);
        EXPECT_FLOAT_EQ(byIndex->contractValueMultipier, row.contractValueMultipier);
    }
    for (int index : {-1, 8}) EXPECT_FALSE(catalog.getByIndex(index)) << index;
    // The aircraft of the missions are not in this catalog, and names match exactly.
    for (const char* name : {"Piper PA46", "devezorad", "HC2Puma", ""}) {
        EXPECT_FALSE(catalog.getByName(name)) << name;
        EXPECT_FALSE(catalog.isKeyExist(name)) << name;
    }
}

TEST_F(VehiclesTest, OnlyThePumaIsLockedForFiveHoursAfterTheFirstStart) {
    const struct {
        int secondsSinceFirstStart;
        // Signed on purpose: five seconds past the unlock the expected value is -5, while the text
        // stays at "00:00".
        float remaining;
        bool locked;
        const char* text;
    } cases[] = {
        {0, 5 * kHour, true, "5:00:00"},
        {kHour, 4 * kHour, true, "4:00:00"},
        {5 * kHour - 61, 61, true, "01:01"},
        {5 * kHour - 1, 1, true, "00:01"},
        {5 * kHour, 0, false, "00:00"},
        // Past the unlock date nothing is left to wait for, and the text never shows a negative time.
        {5 * kHour + 5, -5, false, "00:00"},
        {30 * 24 * kHour, -(30 * 24 - 5) * kHour, false, "00:00"},
    };
    Vehicle& puma = vehicle("HC2 Puma");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsSinceFirstStart);
        // The same vehicle object is asked after every move of the clock, so the remaining time
        // has to be worked out at each call. At 17939 seconds, 18000 - 17939 leaves 61, shown as
        // "01:01"; at exactly 18000 the lock is already open.
        platform::WallClock::startAt(kFirstStart.addSeconds(c.secondsSinceFirstStart));
        EXPECT_EQ(puma.getRemainingSecondsToUnlock(), c.remaining);
        EXPECT_EQ(puma.isLocked(), c.locked);
        EXPECT_EQ(puma.getRemainingTimeToUnlock(), c.text);
    }

    // The last case left the clock thirty days on, where a wrongly set lock on another vehicle
    // could already have run out unnoticed.
    platform::WallClock::startAt(kFirstStart);
    for (int id = 0; id < Vehicles::instance().vehicleCount(); ++id) {
        Vehicle& other = *Vehicles::instance().getByIndex(id);
        if (other.name == "HC2 Puma") continue;
        SCOPED_TRACE(other.name);
        EXPECT_EQ(other.getRemainingSecondsToUnlock(), 0.0f);
        EXPECT_FALSE(other.isLocked());
        // A vehicle without a waiting time gives an empty text, unlike the Puma, which shows
        // "00:00" once its wait is over.
        EXPECT_EQ(other.getRemainingTimeToUnlock(), "");
    }
}

TEST_F(VehiclesTest, TheLockCountsFromTheRecordedFirstStartNotFromThisLaunch) {
    // The game was first started three hours ago, in an earlier launch.
    PlayerPrefs::setString(StoredKeys::gameStartDatetime, platform::formatDateTime(kFirstStart));
    // Written with the start date, before the first vehicle lookup, so that the store looks like
    // one left by an earlier launch.
    PlayerPrefs::setInt(StoredKeys::playerFirstRun, 1);
    platform::WallClock::startAt(kFirstStart.addSeconds(3 * kHour));
    // Five hours less the three already gone leaves 7200 seconds; counting from this launch would
    // give 18000.
    EXPECT_EQ(vehicle("HC2 Puma").getRemainingSecondsToUnlock(), 2 * kHour);
    EXPECT_EQ(vehicle("HC2 Puma").getRemainingTimeToUnlock(), "2:00:00");

    restartGame();
    // Six hours after the recorded start the lock is an hour past its end, but a countdown begun
    // again by the restart would still hold.
    platform::WallClock::startAt(kFirstStart.addSeconds(6 * kHour));
    EXPECT_FALSE(vehicle("HC2 Puma").isLocked());
}

TEST_F(VehiclesTest, BuyingTakesThePriceOnceAndIsRemembered) {
    Vehicle& puma = vehicle("HC2 Puma");
    const std::string key = StoredKeys::vehicleIsBought(puma.id);

    // One coin short, 54999 against 55000, is the closest purchase that must be refused.
    PlayerModel::setCoins(puma.price - 1);
    EXPECT_FALSE(puma.buy());
    EXPECT_EQ(PlayerModel::coins(), puma.price - 1);
    EXPECT_FALSE(puma.isBought());
    EXPECT_FALSE(PlayerPrefs::hasKey(key)) << "a refused purchase stores nothing";

    PlayerModel::setCoins(puma.price);
    EXPECT_TRUE(puma.buy());
    EXPECT_EQ(PlayerModel::coins(), 0);
    EXPECT_TRUE(puma.isBought());
    // Read from the store itself, so a purchase remembered only by the object would fail.
    EXPECT_EQ(store->getInt(key, 0), 1);

    // The purse covers the price again, so ownership is the only reason left to refuse.
    PlayerModel::setCoins(100000);
    EXPECT_FALSE(puma.buy()) << "an owned vehicle is not sold again";
    EXPECT_EQ(PlayerModel::coins(), 100000);
    EXPECT_FALSE(vehicle("Mi24 Hind").isBought());

    restartGame();
    // Looked up afresh, because puma came from the catalog that the restart dropped.
    EXPECT_TRUE(vehicle("HC2 Puma").isBought());
    EXPECT_EQ(PlayerModel::coins(), 100000);

    // A free vehicle is bought with an empty purse.
    PlayerModel::setCoins(0);
    EXPECT_TRUE(vehicle("Devezorad").buy());
    EXPECT_TRUE(vehicle("Devezorad").isBought());
}

}  // namespace
