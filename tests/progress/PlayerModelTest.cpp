/*
 * Runs the player's saved progress against a real preferences file in a temporary folder, with the
 * clock started at a fixed moment. The fixture sets the content root, registers the asset type and
 * opens the store before a test first asks for the singleton, because that first access reads the
 * starting values and records the first start. Tests then compare two views of the same data: what
 * the model returns, and the raw number or text in the store. A relaunch is played by dropping the
 * singleton and opening the same file again.
 */
#include "progress/PlayerModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/StoredKeys.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/diagnostics/DateTime.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/content/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::DateTime;
using platform::LogLevel;
using platform::PreferencesStore;
using platform::Quaternion;
using platform::Vector3;

const DateTime kFirstStart = DateTime::fromCivil(2026, 6, 1, 10, 30, 0);

using testing_support::TempDir;

using testing_support::LogCapture;
using ::testing::HasSubstr;

class PlayerModelTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the folder object outlives the store whose file
    // lies in it.
    TempDir dir;
    platform::Engine engine;
    std::unique_ptr<PreferencesStore> store;
    // Initialised during construction, before SetUp() changes the root, so it holds the value that
    // TearDown() has to put back.
    fs::path previousRoot = platform::contentRoot();

    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::TypeRegistry::add<PlayerModel>();
        // The clock has to be set before the model is first created, since the install date is
        // taken from it at that moment.
        platform::WallClock::startAt(kFirstStart);
        // The singleton is shared by the whole process, so an instance from an earlier test could
        // still hold values cached from that test's store.
        PlayerModel::resetInstanceForTests();
        openStore();
    }
    void TearDown() override {
        PlayerModel::resetInstanceForTests();
        store.reset();
        platform::WallClock::useSystemClock();
        platform::setContentRoot(previousRoot);
    }

    fs::path prefsPath() const { return dir.path() / "prefs.sqlite3"; }
    void openStore() {
        // Closes the old store first. Assignment alone would build the new store while the old one
        // still had the same file open.
        store.reset();
        store = std::make_unique<PreferencesStore>(prefsPath());
        // Only a raw pointer is handed over and the fixture keeps ownership, so this has to be
        // repeated each time the store object is replaced.
        platform::PlayerPrefs::use(store.get());
    }
    // What the next run of the game sees: the same file, nothing cached.
    void restartGame() {
        PlayerModel::resetInstanceForTests();
        openStore();
    }
    PlayerModel& model() { return PlayerModel::instance(); }

    // A content folder holding only the given PlayerModel file (none when `text` is empty).
    fs::path contentWith(const std::string& text) {
        const fs::path root = dir.path() / "content";
        fs::create_directories(root);
        // One test calls this several times. Without the removal, a case with empty text would
        // find the file of the case before it; removing a file that isn't there is no error.
        fs::remove(root / "PlayerModel.json");
        // The stream is a temporary, so it is closed and its text flushed by the end of this
        // statement, before the model can read the file.
        if (!text.empty()) std::ofstream(root / "PlayerModel.json") << text;
        return root;
    }
};

// q and -q describe the same rotation, hence the absolute value. For unit quaternions the dot
// product is the cosine of half the angle between them, so the tolerance of 1e-5 accepts a
// difference of about half a degree.
bool sameRotation(const Quaternion& a, const Quaternion& b) {
    return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f;
}

TEST_F(PlayerModelTest, FreshInstallReadsTheInitialValues) {
    LogCapture log;
    EXPECT_EQ(PlayerModel::coins(), 5000);
    EXPECT_EQ(PlayerModel::stars(), 1000);
    EXPECT_EQ(model().loadPosition(), std::make_pair(Islands::City, 0));
    EXPECT_EQ(model().currentHelicopterType(), HelicopterType::Devezorad);
    EXPECT_EQ(model().getSavedHomeName(), "Capital Island");
    EXPECT_EQ(model().getSavedPosition(), Vector3(0.0f));
    EXPECT_EQ(model().getSavedRotation(), platform::math::identity);
    EXPECT_EQ(model().jobCount(), 0);
    EXPECT_EQ(model().achievedMission(), 0);
    EXPECT_FALSE(model().isHomeBought("Villa"));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(log.problems.empty()) << "the shipped asset must load cleanly: " << log.problems.front();

    // Reading writes nothing; only the first start is recorded.
    for (std::string_view key : {StoredKeys::ownMoney, StoredKeys::playerStars, StoredKeys::loadPositionIsland,
                                 StoredKeys::currentHelicopterType, StoredKeys::playerAchievedMission}) {
        EXPECT_FALSE(platform::PlayerPrefs::hasKey(key)) << key;
    }
    // The fallback of 0 differs from the expected 1, so a missing key can't pass for a recorded
    // first start.
    EXPECT_EQ(store->getInt(StoredKeys::playerFirstRun, 0), 1);
    EXPECT_EQ(model().getInstallDate(), kFirstStart);
}

TEST_F(PlayerModelTest, TheDataAssetSetsTheDefaults) {
    // The root is switched before the first access in this test, which is when the asset gets
    // read. The odd spelling of the two island fields has to match the names the loader knows, as
    // an unknown name makes it drop the file.
    platform::setContentRoot(contentWith(R"({"asset": "PlayerModel", "fields": {"defaultMoney": 250,
        "defaultStars": 7, "deafaultLoadIsland": "Rocky", "deafaultLoadPositionIndex": 2}})"));
    EXPECT_EQ(PlayerModel::coins(), 250);
    EXPECT_EQ(PlayerModel::stars(), 7);
    EXPECT_EQ(model().loadPosition(), std::make_pair(Islands::Rocky, 2));
}

// A fault in one field discards the whole asset, not just that field: a bad island name also
// leaves coins and stars at 5000 and 1000.
TEST_F(PlayerModelTest, MissingOrBrokenAssetStartsFromTheBuiltInValues) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"missing", ""},
        {"unknown field", R"({"asset": "PlayerModel", "fields": {"defaultMony": 250}})"},
        {"wrong type", R"({"asset": "PlayerModel", "fields": {"defaultMoney": "lots"}})"},
        {"unknown island", R"({"asset": "PlayerModel", "fields": {"deafaultLoadIsland": "Atlantis"}})"},
        {"not JSON", "{\"asset\": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new instance the later cases would read what the first one had cached and
        // never look at their own file.
        PlayerModel::resetInstanceForTests();
        platform::setContentRoot(contentWith(c.text));
        // A new capture for each case, so that the message of one case can't satisfy the check of
        // the next.
        LogCapture log;
        EXPECT_EQ(PlayerModel::coins(), 5000);
        EXPECT_EQ(PlayerModel::stars(), 1000);
        EXPECT_EQ(model().loadPosition(), std::make_pair(Islands::City, 0));
        bool saidSo = false;
        // The loader may report the fault in lines of its own, so it is enough that one of the
        // captured lines mentions the fallback.
        for (const std::string& line : log.problems) saidSo |= line.find("built-in values") != std::string::npos;
        EXPECT_TRUE(saidSo);
    }
}

TEST_F(PlayerModelTest, SpendingTheWholeBalanceSucceedsOneMoreFails) {
    // Both currencies have static functions of the same shape, so plain function pointers let one
    // loop hold them to the same rules.
    struct Currency {
        const char* name;
        int (*balance)();
        bool (*spend)(int);
        std::string_view key;
    };
    const Currency currencies[] = {
        {"coins", &PlayerModel::coins, &PlayerModel::spendCoins, StoredKeys::ownMoney},
        {"stars", &PlayerModel::stars, &PlayerModel::spendStars, StoredKeys::playerStars},
    };
    for (const Currency& c : currencies) {
        SCOPED_TRACE(c.name);
        const int start = c.balance();
        // One more than the balance, 5001 coins or 1001 stars on a fresh store, is the smallest
        // amount that has to be refused.
        EXPECT_FALSE(c.spend(start + 1));
        EXPECT_EQ(c.balance(), start);
        EXPECT_FALSE(platform::PlayerPrefs::hasKey(c.key)) << "a refused spend writes nothing";
        EXPECT_TRUE(c.spend(start));
        EXPECT_EQ(c.balance(), 0);
        // Falling back to -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(store->getInt(c.key, -1), 0);
        EXPECT_FALSE(c.spend(1));
        // Spending nothing succeeds even with an empty balance, since the amount doesn't exceed
        // it.
        EXPECT_TRUE(c.spend(0));
    }
}

TEST_F(PlayerModelTest, SpendCurrenciesIsAllOrNothing) {
    PlayerModel::setCoins(100);
    PlayerModel::setStars(10);
    // Here the coins would do but 11 stars exceed 10; the next call turns it round with 101 coins
    // against 100. Trying both sides catches a version that takes one currency before checking the
    // other, whichever it takes first.
    EXPECT_FALSE(PlayerModel::spendCurrencies(50, 11));
    EXPECT_FALSE(PlayerModel::spendCurrencies(101, 5));
    EXPECT_EQ(PlayerModel::coins(), 100);
    EXPECT_EQ(PlayerModel::stars(), 10);
    // The store is checked as well as the model, because a half-done spend could be saved even if
    // the cached balances looked right.
    EXPECT_EQ(store->getInt(StoredKeys::ownMoney, -1), 100);
    EXPECT_EQ(store->getInt(StoredKeys::playerStars, -1), 10);

    EXPECT_TRUE(PlayerModel::spendCurrencies(100, 10));
    EXPECT_EQ(PlayerModel::coins(), 0);
    EXPECT_EQ(PlayerModel::stars(), 0);
    EXPECT_EQ(store->getInt(StoredKeys::ownMoney, -1), 0);
    EXPECT_EQ(store->getInt(StoredKeys::playerStars, -1), 0);
}

TEST_F(PlayerModelTest, CurrencyWritesReachTheStoreAtOnceAndSurviveARestart) {
    EXPECT_EQ(PlayerModel::coins(), 5000);  // fills the cache
    PlayerModel::earnCoins(42);
    // 5000 + 42: the starting balance existed only as a default until now, so the first change has
    // to store the full sum and not just the amount earned.
    EXPECT_EQ(store->getInt(StoredKeys::ownMoney, -1), 5042);
    PlayerModel::earnStars(5);
    EXPECT_EQ(store->getInt(StoredKeys::playerStars, -1), 1005);
    model().setCurrentHelicopterType(HelicopterType::Mi24Hind);
    model().setAchievedMission(4);

    restartGame();
    EXPECT_EQ(PlayerModel::coins(), 5042);
    EXPECT_EQ(PlayerModel::stars(), 1005);
    EXPECT_EQ(model().currentHelicopterType(), HelicopterType::Mi24Hind);
    EXPECT_EQ(model().achievedMission(), 4);
    // The helicopter is saved by its enum number, here 6 for Mi24Hind. Reordering the enumerators
    // would turn existing saves into other helicopters.
    EXPECT_EQ(store->getInt(StoredKeys::currentHelicopterType, -1), 6);
}

// A stored helicopter this game has no model for flies the starter instead, and says so.
TEST_F(PlayerModelTest, AStoredHelicopterTypeOutOfRangeFallsBackToTheStarter) {
    // Valid numbers run from 0 to count - 1, so count and -1 are the nearest ones outside on
    // either side. Taking the count from the enum keeps the test right when helicopters are added.
    const int count = platform::enumCount<HelicopterType>();
    for (int stored : {99, -7, count, -1}) {
        SCOPED_TRACE(stored);
        // Written straight to the store, past the model, so the restart is needed before the model
        // will look at it.
        store->setInt(StoredKeys::currentHelicopterType, stored);
        restartGame();
        // The model's asset would otherwise come back from the cache with the last case's choice.
        platform::Resources::unloadUnusedAssets();
        // Capturing starts after the restart, so the single warning expected below has to come
        // from reading the type.
        LogCapture log;
        EXPECT_EQ(model().currentHelicopterType(), HelicopterType::Devezorad);
        // An assertion that stops the test, because the next lines index into the list.
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_THAT(log.warnings[0], HasSubstr("\"" + std::string(StoredKeys::currentHelicopterType) + "\" holds " +
                                               std::to_string(stored)));
        EXPECT_THAT(log.warnings[0], HasSubstr("Devezorad is used"));
    }
    // The highest valid number has to be taken as it is and without a warning, which pins the
    // upper limit exactly.
    store->setInt(StoredKeys::currentHelicopterType, count - 1);
    restartGame();
    platform::Resources::unloadUnusedAssets();
    LogCapture log;
    EXPECT_EQ(static_cast<int>(model().currentHelicopterType()), count - 1);
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(PlayerModelTest, SavedFlightReadsBackOneUnitHigher) {
    const Quaternion quarterTurn = platform::math::angleAxis(90.0f, platform::math::up);
    model().savePosition({10.5f, 20.0f, -3.0f}, quarterTurn, "Harbour Home");

    // The height is stored unchanged as 20, and the extra unit is added on reading. Adding it in
    // both places would lift the player by two.
    EXPECT_EQ(store->getString(StoredKeys::playerSavedPosition, ""), "10.5 20 -3");
    EXPECT_EQ(model().getSavedPosition(), Vector3(10.5f, 21.0f, -3.0f));
    EXPECT_TRUE(sameRotation(model().getSavedRotation(), quarterTurn));
    EXPECT_EQ(model().getSavedHomeName(), "Harbour Home");

    // A rotation about every axis comes back too, which a wrong Euler order would not.
    const Quaternion tilted = platform::math::euler(30.0f, 200.0f, 345.5f);
    // These values strain the text format: a very small number, and one needing more than six
    // digits. Rounded to 123457 the z value would be 0.3 off, far beyond what EXPECT_FLOAT_EQ
    // allows.
    model().savePosition({0.25f, 1e-6f, 123456.7f}, tilted, "Cliff");
    EXPECT_TRUE(sameRotation(model().getSavedRotation(), tilted));
    const Vector3 position = model().getSavedPosition();
    EXPECT_FLOAT_EQ(position.x, 0.25f);
    EXPECT_FLOAT_EQ(position.y, 1.0f + 1e-6f);
    EXPECT_FLOAT_EQ(position.z, 123456.7f);
}

TEST_F(PlayerModelTest, DeviceLanguageDoesNotChangeTheSavedText) {
    // Copied into a string because a later setlocale call may overwrite the text that the returned
    // pointer refers to.
    const std::string savedCLocale = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale changes nothing, so the test can be skipped here with nothing to restore.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    // Streams follow the C++ global locale while printf-style functions follow the C one, so both
    // are switched to catch either way of formatting.
    const std::locale savedGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    // Restoring in a destructor also covers the early return of the ASSERT below. Otherwise the
    // decimal comma would leak into later tests.
    struct Restore {
        std::string c;
        std::locale global;
        ~Restore() {
            std::setlocale(LC_ALL, c.c_str());
            std::locale::global(global);
        }
    } restore{savedCLocale, savedGlobal};
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale is active but does not use a decimal comma";

    model().savePosition({10.5f, 20.0f, -3.0f}, platform::math::angleAxis(90.0f, platform::math::up), "Home");
    EXPECT_EQ(store->getString(StoredKeys::playerSavedPosition, ""), "10.5 20 -3");
    EXPECT_EQ(model().getSavedPosition(), Vector3(10.5f, 21.0f, -3.0f));
    // The model is first created after the switch in this test, so the date too was written under
    // the German locale.
    EXPECT_EQ(store->getString(StoredKeys::gameStartDatetime, ""), "2026-06-01T10:30:00");
}

TEST_F(PlayerModelTest, SavedTextWeDidNotWriteMeansNothingSaved) {
    // The saved form is numbers separated by exactly one space, with nothing before or after. The
    // list breaks this by count, decimal comma, letters, doubled, leading or trailing spaces and
    // wrong separator; nan isn't finite and 1e99 is beyond the range of a float.
    const std::string_view junk[] = {"10.5 20", "10,5 20 -3", "a b c", "1 2 3 4", "1  2 3", "1 2 3 ", " 1 2 3",
                                     "1 2 nan", "1 2 1e99", "1;2;3"};
    for (std::string_view text : junk) {
        SCOPED_TRACE(text);
        // The game isn't restarted between cases. Two new problems in each pass show that position
        // and rotation are read from the store on every call.
        store->setString(StoredKeys::playerSavedPosition, text);
        store->setString(StoredKeys::playerSavedRotation, text);
        LogCapture log;
        // Exactly zero, not one unit up: the lift is applied only to a position that was really
        // read.
        EXPECT_EQ(model().getSavedPosition(), Vector3(0.0f));
        EXPECT_EQ(model().getSavedRotation(), platform::math::identity);
        ASSERT_EQ(log.problems.size(), 2u);
        for (std::string_view key : {StoredKeys::playerSavedPosition, StoredKeys::playerSavedRotation}) {
            // The two messages may come in either order, so each key is looked for in both.
            const bool named = log.problems[0].find(key) != std::string::npos || log.problems[1].find(key) != std::string::npos;
            EXPECT_TRUE(named) << key;
        }
        EXPECT_NE(log.problems[0].find(std::string("\"") + std::string(text) + "\""), std::string::npos);
    }
}

TEST_F(PlayerModelTest, TrainingGroupsShareAKeyWhateverTheirCase) {
    model().setTrainingCurrentLevelByGroup("Takeoff", 3);
    EXPECT_EQ(model().getTrainingCurrentLevelByGroup("TAKEOFF"), 3);
    EXPECT_EQ(model().getTrainingCurrentLevelByGroup("takeoff"), 3);
    // The group name is put in lower case when the key is built, which is why all three spellings
    // reach one entry.
    EXPECT_EQ(store->getInt("training_current_level_for_takeoff", -1), 3);
    EXPECT_EQ(model().getTrainingCurrentLevelByGroup("Landing"), 0);
}

TEST_F(PlayerModelTest, OneLevelPerTenJobs) {
    // The level is the job count divided by ten with the rest dropped: 19 jobs give 1, 20 give 2
    // and 105 give 10. The pairs 9/10 and 19/20 sit on either side of a step.
    const std::pair<int, int> jobsToLevel[] = {{0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {105, 10}};
    for (auto [jobs, level] : jobsToLevel) {
        model().setJobCount(jobs);
        EXPECT_EQ(model().level(), level) << jobs << " jobs";
    }
    EXPECT_EQ(store->getInt(StoredKeys::finishedJobsCount, -1), 105);
}

TEST_F(PlayerModelTest, HomesAndLevelRatingsUseTheirOwnKeys) {
    model().markHomeBought("Villa");
    EXPECT_TRUE(model().isHomeBought("Villa"));
    // Home names keep their case in the key, unlike training groups, so "villa" is a different
    // home that nobody bought.
    EXPECT_FALSE(model().isHomeBought("villa"));
    EXPECT_EQ(store->getInt("home_is_bought_Villa", -1), 1);
    store->setInt("home_is_bought_Shack", 2);
    EXPECT_FALSE(model().isHomeBought("Shack")) << "only exactly 1 means bought";

    // With two arguments this sets the rating of a level; the static setStars with one argument
    // sets the star balance. The last check makes sure the two don't mix.
    model().setStars(12, 3);
    EXPECT_EQ(model().getStars(12), 3);
    EXPECT_EQ(model().getStars(1), 0);
    EXPECT_EQ(store->getInt("level_stars_count_12", -1), 3);
    EXPECT_EQ(PlayerModel::stars(), 1000) << "a level rating is not the star balance";
}

TEST_F(PlayerModelTest, FirstStartIsRecordedOnce) {
    // Asking for the instance is enough to record the first start; no other call is needed.
    model();
    EXPECT_EQ(store->getString(StoredKeys::gameStartDatetime, ""), "2026-06-01T10:30:00");
    EXPECT_EQ(store->getInt(StoredKeys::playerFirstRun, 0), 1);

    // Three days in seconds. If the second launch recorded its own start, the date would move to 4
    // June.
    platform::WallClock::advance(3 * 86400.0);
    restartGame();
    EXPECT_EQ(model().getInstallDate(), kFirstStart);
    EXPECT_EQ(store->getString(StoredKeys::gameStartDatetime, ""), "2026-06-01T10:30:00");
}

TEST_F(PlayerModelTest, UnreadableInstallDateIsTheMinimumDate) {
    for (std::string_view text : {"", "01.06.2026 10:30:00", "yesterday"}) {
        SCOPED_TRACE(text);
        PlayerModel::resetInstanceForTests();
        // The first-run mark has to be in the store before the model is created. Otherwise this
        // would count as a first start and the prepared text would be replaced by the current
        // time.
        store->setInt(StoredKeys::playerFirstRun, 1);
        store->setString(StoredKeys::gameStartDatetime, text);
        EXPECT_EQ(model().getInstallDate(), DateTime::minValue());
    }
}

// Building a key is pure text work, so this needs neither the fixture nor a store. The expected
// strings are written out because saves already made are found only under exactly these names.
TEST(StoredKeysTest, BuiltKeysSpellNamesAndNumbersAsStored) {
    // Enum values go in by their name, while home names keep case and spaces. For training groups
    // only ASCII letters are lowered: "HoverÄ TEST" becomes "hoverÄ test", with the Ä left as it
    // is.
    const std::pair<std::string, std::string_view> keys[] = {
        {StoredKeys::colorBought(HelicopterType::Devezorad, 2), "Devezorad_color_bought_2"},
        {StoredKeys::colorSmoothness(HelicopterType::EC145, 0), "EC145_color_smoothness_0"},
        {StoredKeys::colorMetallic(HelicopterType::AH64Apache, 11), "AH64Apache_color_metallic_11"},
        {StoredKeys::stickerBought(HelicopterType::NewsCopter, 1), "NewsCopter_sticker_bought_1"},
        {StoredKeys::islandUnlocked(Islands::Rocky), "island_unlocked_Rocky"},
        {StoredKeys::helicopterBought(HelicopterType::Bell407GXiPolice), "helicopter_bought_Bell407GXiPolice"},
        {StoredKeys::helicopterColorIndex(HelicopterType::EasterHeli), "helicopter_color_index_EasterHeli"},
        {StoredKeys::homeIsBought("Port Villa"), "home_is_bought_Port Villa"},
        {StoredKeys::levelStarsCount(-4), "level_stars_count_-4"},
        {StoredKeys::trainingCurrentLevelFor("HoverÄ TEST"), "training_current_level_for_hoverÄ test"},
        {StoredKeys::vehicleIsBought(1234567), "vehicle_is_bought_1234567"},
    };
    for (const auto& [built, expected] : keys) EXPECT_EQ(built, expected);
}

}  // namespace
