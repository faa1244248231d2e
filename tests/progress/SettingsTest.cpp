/*
 * Checks the player's settings, the engine's quality presets, the automatic quality level and the
 * in-memory registry, mostly through their effect on one another. The player's choices are saved
 * as numbers, and the quality choice picks an engine preset. The automatic level is saved by name
 * and adjusts single engine values on top of the preset in force. The engine values and the
 * registry belong to the whole process, so the fixture clears them around each test and on a
 * restart, while the tests without a fixture reset the engine values themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "ProgressFixture.h"
#include "common/StoredKeys.h"
#include "platform/render/QualitySettings.h"
#include "progress/GameSettings.h"
#include "progress/QualityManager.h"
#include "progress/Registry.h"

namespace {

using Aerolith::GameSettings;
using platform::AnisotropicFiltering;
using platform::QualitySettings;
using platform::ShadowQuality;
using platform::ShadowResolution;
using progress_testing::LogCapture;
using Mode = QualityManager::QualityMode;

class SettingsTest : public progress_testing::ProgressTest {
protected:
    // Looks the instance up on each call. A reference kept across restartGame() would point to the
    // instance that the restart throws away.
    GameSettings& settings() { return GameSettings::instance(); }
};

TEST_F(SettingsTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    LogCapture log;
    struct Row {
        std::string_view key;
        // Wrapping each getter in a lambda that returns int lets enums, switches and plain numbers
        // share one table. The instance is looked up when the lambda runs, not when the table is
        // built.
        std::function<int()> read;
        int expected;
    };
    const Row rows[] = {
        {StoredKeys::currentTimeMode, [&] { return int(settings().timeMode()); }, int(TimeMode::FAST_DAYS)},
        {StoredKeys::currentInputMode, [&] { return int(settings().inputMode()); }, int(InputMode::UI)},
        {StoredKeys::currentSpeedType, [&] { return int(settings().speedType()); }, int(SpeedType::MPH)},
        {StoredKeys::quality, [&] { return int(settings().currentQuality()); }, int(Quality::Medium)},
        {StoredKeys::music, [&] { return settings().music(); }, 50},
        {StoredKeys::sound, [&] { return settings().sound(); }, 50},
        {StoredKeys::volume, [&] { return settings().volume(); }, 100},
        {StoredKeys::musicState, [&] { return int(settings().musicState()); }, 1},
        {StoredKeys::soundState, [&] { return int(settings().soundState()); }, 1},
        {StoredKeys::volumeState, [&] { return int(settings().volumeState()); }, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.read(), row.expected) << row.key;
        // Checked straight after the read of the same key, so a getter that stored its default
        // would be caught here.
        EXPECT_FALSE(stored(row.key)) << row.key << ": reading must not write";
    }
    EXPECT_TRUE(log.problems.empty()) << "the shipped GameSettings must load cleanly: " << log.problems.front();
}

TEST_F(SettingsTest, SwitchesStoreOneOrZeroAndAnyOtherNumberIsOn) {
    struct Switch {
        std::string_view key;
        // Pointers to members let the three switches run through the same steps; they are applied
        // to the current instance with .* below.
        void (GameSettings::*write)(bool);
        bool (GameSettings::*read)() const;
    };
    const Switch switches[] = {
        {StoredKeys::musicState, &GameSettings::setMusicState, &GameSettings::musicState},
        {StoredKeys::soundState, &GameSettings::setSoundState, &GameSettings::soundState},
        {StoredKeys::volumeState, &GameSettings::setVolumeState, &GameSettings::volumeState},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.key);
        (settings().*s.write)(false);
        // The fallback of -1 shows that a 0 was really written and the key isn't just missing.
        EXPECT_EQ(store->getInt(s.key, -1), 0);
        EXPECT_FALSE((settings().*s.read)());
        (settings().*s.write)(true);
        EXPECT_EQ(store->getInt(s.key, -1), 1);
        // The setters write only 0 or 1, so 2 can only come from elsewhere. It counts as on,
        // unlike a bought home, where only exactly 1 counts.
        store->setInt(s.key, 2);
        EXPECT_TRUE((settings().*s.read)());
    }
    // Off is the opposite of the default, so reading it after the restart proves that it came from
    // the file.
    settings().setMusicState(false);
    restartGame();
    EXPECT_FALSE(settings().musicState());
}

TEST_F(SettingsTest, ModesAreStoredAsNumbersAndSurviveARestart) {
    // Each of the four choices differs from its default, so a write that got lost would show up as
    // the default after the restart.
    settings().setTimeMode(TimeMode::ALWAYS_NIGHT);
    settings().setInputMode(InputMode::GYROSCOPE);
    settings().setSpeedType(SpeedType::KNOTS);
    settings().setCurrentQuality(Quality::High);
    EXPECT_EQ(settings().timeMode(), TimeMode::ALWAYS_NIGHT);
    // The numbers are the enum values, so reordering an enum would change the meaning of existing
    // saves. Input mode 0 is also why the fallback is -1 and not 0.
    EXPECT_EQ(store->getInt(StoredKeys::currentTimeMode, -1), 3);
    EXPECT_EQ(store->getInt(StoredKeys::currentInputMode, -1), 0);
    EXPECT_EQ(store->getInt(StoredKeys::currentSpeedType, -1), 2);
    EXPECT_EQ(store->getInt(StoredKeys::quality, -1), 2);

    restartGame();
    EXPECT_EQ(settings().timeMode(), TimeMode::ALWAYS_NIGHT);
    EXPECT_EQ(settings().inputMode(), InputMode::GYROSCOPE);
    EXPECT_EQ(settings().speedType(), SpeedType::KNOTS);
    EXPECT_EQ(settings().currentQuality(), Quality::High);
}

TEST_F(SettingsTest, StoredNumberThatNamesNoSettingReadsAsTheDefault) {
    struct Row {
        std::string_view key;
        int storedValue;
        std::function<int()> read;
        int expected;
    };
    // 4 and 3 are the first numbers past ALWAYS_NIGHT (3) and KNOTS (2), so they test the upper
    // limit exactly; 9 lies well beyond it.
    const Row rows[] = {
        {StoredKeys::currentTimeMode, 4, [&] { return int(settings().timeMode()); }, int(TimeMode::FAST_DAYS)},
        // -1 is also what the cache uses for "not read yet".
        {StoredKeys::currentInputMode, -1, [&] { return int(settings().inputMode()); }, int(InputMode::UI)},
        {StoredKeys::currentSpeedType, 3, [&] { return int(settings().speedType()); }, int(SpeedType::MPH)},
        {StoredKeys::quality, 9, [&] { return int(settings().currentQuality()); }, int(Quality::Medium)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Stored before the setting is first read in this test, because later reads are answered
        // from the cache. Each row has a key of its own, so no restart is needed between rows.
        store->setInt(row.key, row.storedValue);
        LogCapture log;
        EXPECT_EQ(row.read(), row.expected);
        EXPECT_EQ(row.read(), row.expected) << "and again from the cache";
        // The message has to name the key, or nobody could tell which stored number was refused.
        EXPECT_TRUE(log.mentions(row.key));
    }
}

TEST_F(SettingsTest, PlayerQualityPicksPresetsZeroTwoAndFour) {
    const std::pair<Quality, int> choices[] = {{Quality::Low, 0}, {Quality::Medium, 2}, {Quality::High, 4}};
    for (auto [quality, level] : choices) {
        // Starts from a preset that no choice leads to, so a call that did nothing would be
        // noticed in each round.
        QualitySettings::setQualityLevel(5);
        settings().setQuality(quality);
        EXPECT_EQ(QualitySettings::qualityLevel(), level) << platform::enumName(quality);
    }
    // Preset 1 is also out of reach of the three choices. The value 3, one past High, would show
    // any fallback to a valid choice as a change of level.
    QualitySettings::setQualityLevel(1);
    settings().setQuality(static_cast<Quality>(3));
    EXPECT_EQ(QualitySettings::qualityLevel(), 1) << "a value that is no choice changes nothing";
}

TEST(QualitySettingsTest, EachPresetIsAtLeastAsGoodAsTheOneBelow) {
    // The engine's settings are shared by the process and there is no fixture here to clear them,
    // so the test resets them at both ends.
    QualitySettings::resetForTests();
    EXPECT_EQ(QualitySettings::qualityLevel(), QualitySettings::launchLevel);
    // The enums are copied as int so that they can be compared with >=. That works only as long as
    // their enumerators run from worse to better.
    struct Values {
        int shadows, resolution, filtering, antiAliasing;
        float viewDistance, renderScale;
        bool pixelLighting;
    };
    auto current = [] {
        return Values{int(QualitySettings::shadows()), int(QualitySettings::shadowResolution()),
                      int(QualitySettings::anisotropicFiltering()), QualitySettings::antiAliasing(),
                      QualitySettings::viewDistanceScale(), QualitySettings::renderScale(),
                      QualitySettings::pixelLighting()};
    };
    QualitySettings::setQualityLevel(0);
    // Holds the preset one step down during the loop. Comparing neighbours is enough, since "at
    // least as good" carries on from step to step.
    Values below = current();
    EXPECT_EQ(below.shadows, int(ShadowQuality::Disable));
    EXPECT_TRUE(QualitySettings::postAntiAliasing()) << "the lowest preset still smooths its edges";
    for (int level = 1; level < QualitySettings::levelCount; ++level) {
        SCOPED_TRACE(level);
        QualitySettings::setQualityLevel(level);
        const Values v = current();
        EXPECT_GE(v.shadows, below.shadows);
        EXPECT_GE(v.resolution, below.resolution);
        EXPECT_GE(v.filtering, below.filtering);
        EXPECT_GE(v.antiAliasing, below.antiAliasing);
        EXPECT_GE(v.viewDistance, below.viewDistance);
        EXPECT_GE(v.renderScale, below.renderScale);
        // As bools, true counts as greater than false: a preset may turn pixel lighting on, but no
        // higher one may turn it off again.
        EXPECT_GE(v.pixelLighting, below.pixelLighting);
        // levelRenderScale() tells a preset's scale without applying it, so it has to agree with
        // what applying the preset really sets.
        EXPECT_EQ(v.renderScale, QualitySettings::levelRenderScale(level));
        EXPECT_FALSE(QualitySettings::levelName(level).empty());
        // Edges are smoothed one way or the other, never both: multisampling or the picture pass.
        EXPECT_EQ(QualitySettings::postAntiAliasing(), v.antiAliasing == 0);
        below = v;
    }
    // After the loop this holds the values of the highest preset, so the checks from here on are
    // about the best one.
    EXPECT_EQ(below.viewDistance, 1.0f) << "the best preset draws as far as the scene asks";
    EXPECT_EQ(below.renderScale, 1.0f) << "the best preset draws the picture at full size";
    EXPECT_TRUE(below.pixelLighting) << "and lights every pixel";
    EXPECT_NE(below.shadows, int(ShadowQuality::Disable));
    QualitySettings::resetForTests();
}

TEST(QualitySettingsTest, ValuesThatNameNothingAreRefused) {
    QualitySettings::resetForTests();
    LogCapture log;
    QualitySettings::setQualityLevel(4);
    // Changed by hand after the preset, as a marker: a refused level that still applied some
    // values could overwrite it.
    QualitySettings::setShadows(ShadowQuality::HardOnly);
    // One past the highest preset, 5; the next call goes one below the lowest.
    QualitySettings::setQualityLevel(6);
    QualitySettings::setQualityLevel(-1);
    EXPECT_EQ(QualitySettings::qualityLevel(), 4);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly) << "a refused preset must not change anything";
    const int samples = QualitySettings::antiAliasing();
    // A count of 3 is refused and leaves the preset's own count in place, while 8 is accepted
    // below.
    QualitySettings::setAntiAliasing(3);
    EXPECT_EQ(QualitySettings::antiAliasing(), samples);
    QualitySettings::setAntiAliasing(8);
    EXPECT_EQ(QualitySettings::antiAliasing(), 8);
    // A picture drawn at no size, or larger than the window, is refused, and so is NaN.
    for (float scale : {0.0f, 0.2f, 1.01f, -0.5f, std::nanf("")}) QualitySettings::setRenderScale(scale);
    // All five scales were refused, so the preset's own value still stands. NaN needs care because
    // every ordered comparison with it is false: a check that only asks "too small or too large?"
    // would let it through.
    EXPECT_EQ(QualitySettings::renderScale(), QualitySettings::levelRenderScale(4));
    // The lower limit itself is allowed; only values under it are refused.
    QualitySettings::setRenderScale(QualitySettings::kMinRenderScale);
    EXPECT_EQ(QualitySettings::renderScale(), QualitySettings::kMinRenderScale);
    // Two levels, one sample count and five scales make eight refusals. The count also shows that
    // the accepted calls reported nothing.
    EXPECT_EQ(log.problems.size(), 8u);
    QualitySettings::resetForTests();
}

// What the adaptive level leaves the engine with, starting from settings it must overwrite.
TEST_F(SettingsTest, EachAutomaticLevelConfiguresTheEngine) {
    struct Row {
        Mode mode;
        ShadowQuality shadows;
        ShadowResolution resolution;  // VeryHigh: left as it was
        AnisotropicFiltering filtering;
        float renderScale;  // share of the preset's own
    };
    // The lower levels draw the picture smaller first: NORMAL keeps HIGH's detail.
    const Row rows[] = {
        {Mode::LOW, ShadowQuality::Disable, ShadowResolution::VeryHigh, AnisotropicFiltering::Enable, 0.7f},
        {Mode::NORMAL, ShadowQuality::Disable, ShadowResolution::VeryHigh, AnisotropicFiltering::ForceEnable, 0.85f},
        {Mode::HIGH, ShadowQuality::Disable, ShadowResolution::VeryHigh, AnisotropicFiltering::ForceEnable, 1.0f},
        {Mode::BEST, ShadowQuality::HardOnly, ShadowResolution::Medium, AnisotropicFiltering::ForceEnable, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(platform::enumName(row.mode));
        // Makes the manager forget which level it applied last, so that each row counts as the
        // first application of a run.
        QualityManager::resetForTests();
        // A multisampled preset that does not smooth its picture: the level takes both away.
        QualitySettings::setQualityLevel(4);
        // The single values are set after the preset, because choosing a preset overwrites them.
        // Each starts from something that the automatic level should replace, or visibly leave
        // alone.
        QualitySettings::setPostAntiAliasing(false);
        QualitySettings::setRenderScale(1.0f);
        QualitySettings::setShadows(ShadowQuality::All);
        // Only BEST has shadows and sets their resolution, to Medium. The other levels switch
        // shadows off and have to leave this value untouched.
        QualitySettings::setShadowResolution(ShadowResolution::VeryHigh);
        // No level asks for Disable, so a level that forgot the filtering would fail in each row.
        QualitySettings::setAnisotropicFiltering(AnisotropicFiltering::Disable);
        QualitySettings::setAntiAliasing(8);
        QualityManager::setQualitySettings(row.mode);
        EXPECT_EQ(QualitySettings::antiAliasing(), 0);
        EXPECT_TRUE(QualitySettings::postAntiAliasing()) << "the edges are smoothed in place of multisampling";
        EXPECT_EQ(QualitySettings::shadows(), row.shadows);
        EXPECT_EQ(QualitySettings::shadowResolution(), row.resolution);
        EXPECT_EQ(QualitySettings::anisotropicFiltering(), row.filtering);
        // The factor applies to the preset's own scale: LOW ends at 0.7 times what preset 4 uses.
        // Taking the preset as the base keeps the picture from shrinking further each time a level
        // is applied.
        EXPECT_FLOAT_EQ(QualitySettings::renderScale(), QualitySettings::levelRenderScale(4) * row.renderScale);
        EXPECT_EQ(store->getString(StoredKeys::qualityManagerQualitymode, ""), platform::enumName(row.mode));
    }
}

TEST_F(SettingsTest, AutomaticLevelDefaultsToHighAndIsStoredByName) {
    // HIGH is only assumed when nothing is stored; the next check shows that asking for it doesn't
    // save it.
    EXPECT_EQ(QualityManager::currentMode(), Mode::HIGH);
    EXPECT_FALSE(stored(StoredKeys::qualityManagerQualitymode));
    QualityManager::setQualitySettings(Mode::LOW);
    EXPECT_EQ(store->getString(StoredKeys::qualityManagerQualitymode, ""), "LOW");

    // The restart clears the manager as well as the engine settings, so LOW can only come back
    // from the file.
    restartGame();
    EXPECT_EQ(QualityManager::currentMode(), Mode::LOW);
    // The first application of a run configures the engine even for the level stored last time.
    QualitySettings::setAnisotropicFiltering(AnisotropicFiltering::Disable);
    // Without an argument the stored level is applied, here LOW. The change from Disable to Enable
    // shows that the engine was really configured, though the level equals the one already stored.
    QualityManager::setQualitySettings();
    EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::Enable);
}

TEST_F(SettingsTest, TheSameLevelAppliedTwiceConfiguresOnce) {
    QualityManager::setQualitySettings(Mode::BEST);
    // Stops the test if the first call had no effect, as the checks after it would then prove
    // nothing.
    ASSERT_EQ(QualitySettings::shadows(), ShadowQuality::HardOnly);
    QualitySettings::setShadows(ShadowQuality::All);  // the player's own preset, say
    // The level is already in force, so nothing is configured and the shadows chosen in between
    // stay. A caller can't use this to restore values changed by hand.
    QualityManager::setQualitySettings(Mode::BEST);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
    // A different level does configure the engine again and replaces the hand-set shadows.
    QualityManager::setQualitySettings(Mode::NORMAL);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
}

TEST_F(SettingsTest, AutomaticLevelsWithoutANameAreNeitherAppliedNorStored) {
    LogCapture log;
    // Put into the store before the level is first read, so the manager has to deal with a name it
    // doesn't know. It reports the name and works with HIGH.
    store->setString(StoredKeys::qualityManagerQualitymode, "ULTRA");
    EXPECT_EQ(QualityManager::currentMode(), Mode::HIGH);
    EXPECT_TRUE(log.mentions("ULTRA"));

    QualityManager::setQualitySettings(Mode::LOW);
    // No enumerator has the value 5. Applying LOW first gives a known state, so the two checks
    // below show that neither the stored name nor the engine changed.
    QualityManager::setQualitySettings(static_cast<Mode>(5));
    EXPECT_EQ(store->getString(StoredKeys::qualityManagerQualitymode, ""), "LOW");
    EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::Enable);

    // NONE has a name: it configures nothing, but is what the next run starts from.
    QualitySettings::setShadows(ShadowQuality::All);
    QualityManager::setQualitySettings(Mode::NONE);
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::All);
    EXPECT_EQ(store->getString(StoredKeys::qualityManagerQualitymode, ""), "NONE");
}

TEST_F(SettingsTest, RegistryKeepsTheLastValuePerNameAndTypeForOneRun) {
    // A name that was never set reads as zero or an empty string and isn't an error, so a reader
    // can't tell it from a stored zero.
    EXPECT_EQ(Registry::getInt("never set"), 0);
    EXPECT_EQ(Registry::getFloat("never set"), 0.0f);
    EXPECT_EQ(Registry::getString("never set"), "");
    Registry::setInt(Registry::doRadarRefresh, 1);
    Registry::setInt(Registry::doRadarRefresh, 0);
    EXPECT_EQ(Registry::getInt(Registry::doRadarRefresh), 0);
    // The same name is used for three types. Each type keeps its own entry, so the later writes
    // must not disturb the earlier ones.
    Registry::setFloat("shared", 2.5f);
    Registry::setString("shared", "text");
    Registry::setInt("shared", 7);
    EXPECT_EQ(Registry::getFloat("shared"), 2.5f);
    EXPECT_EQ(Registry::getString("shared"), "text");
    EXPECT_EQ(Registry::getInt("shared"), 7);
    // This is a shorthand for the string entry under selectedVehicleName, so both ways of reading
    // have to agree.
    Registry::setSelectedVehicle("Devezorad");
    EXPECT_EQ(Registry::getString(Registry::selectedVehicleName), "Devezorad");

    // The preferences file is kept but the registry is emptied, and the old values must not come
    // back from anywhere.
    restartGame();
    EXPECT_EQ(Registry::getInt("shared"), 0);
    EXPECT_EQ(Registry::getSelectedVehicle(), "");
    EXPECT_FALSE(stored(Registry::selectedVehicleName)) << "nothing in the registry is saved";
}

}  // namespace
