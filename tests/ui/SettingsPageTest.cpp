// The settings page as the player meets it: the shipped page, pressed through its widgets.
// Every change is stored at once and reaches the sound; the mute toggles and the sliders agree.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

#include <string>

#include "../game/GameFixture.h"
#include "audio/SoundEffects.h"
#include "platform/audio/Audio.h"
#include "platform/gui/Widgets.h"
#include "platform/render/QualitySettings.h"
#include "ui/PageEngineScript.h"
#include "ui/PausePageScript.h"
#include "ui/SettingsPageScript.h"

namespace {

using Aerolith::GameSettings;
using Aerolith::SoundEffects;
using Aerolith::UI::PageEngineScript;
using Aerolith::UI::PausePageScript;
using Aerolith::UI::SettingsPageScript;
using platform::WidgetAutomation;

// Scene path that the lookups start from: kRow + "Music" + "/Slider" reaches the music row's
// slider. It is a plain pointer, so one side of the first + has to be a std::string.
constexpr const char* kRow = "Canvas/SettingsPage/Card/";

class SettingsPageTest : public game_testing::GameTest {
protected:
    PageEngineScript* engine = nullptr;

    // These settings are static and outlive a test, so they are put back here, which also runs
    // after a failed ASSERT. The mode button test, for one, leaves the accelerometer present.
    void TearDown() override {
        platform::Input::setAccelerometerPresent(false);
        platform::AudioListener::setPause(false);
        platform::AudioListener::setVolume(1.0f);
        GameTest::TearDown();
    }

    // A scene with the shipped page, as the menu (`world` Menu) or the flight places it.
    SettingsPageScript* openPage(const std::string& overrides = "[]") {
        // The overrides are pasted into the scene text as they come, so they must form a valid
        // JSON array; "[]" leaves the shipped page as it is. The inactive pause page is there for
        // the Back button to lead to.
        buildScene(R"([
            {"name": "SoundEffects", "components": [
                {"class": "AudioSource", "fields": {"playOnAwake": false}}, {"class": "SoundEffects"}]},
            {"name": "Canvas", "components": [{"class": "PageEngineScript"}], "children": [
                {"instance": "UI/SettingsPage", "overrides": )" + overrides + R"(},
                {"name": "PausePage", "active": false, "components": [{"class": "PausePageScript"}]}]}])");
        frames(1);
        engine = platform::GameObject::find("Canvas")->getComponent<PageEngineScript>();
        engine->change<SettingsPageScript>();
        frames(1);
        return engine->getPage<SettingsPageScript>();
    }

    static platform::Slider& slider(const std::string& row) {
        return *platform::GameObject::find(kRow + row + "/Slider")->getComponent<platform::Slider>();
    }
    static platform::Toggle& mute(const std::string& row) {
        return *platform::GameObject::find(kRow + row + "/Mute")->getComponent<platform::Toggle>();
    }
    static std::string percent(const std::string& row) {
        return platform::GameObject::find(kRow + row + "/Percent")->getComponent<platform::Text>()->text();
    }
    static float mixer(std::string_view name) {
        float decibels = 0.0f;
        EXPECT_TRUE(SoundEffects::audioMixer().getFloat(name, decibels));
        return decibels;
    }
};

// One row of the page: where its stored level lives and where it is heard.
struct AudioRow {
    const char* name;
    int (GameSettings::*level)() const;
    void (GameSettings::*setLevel)(int);
    // True while the row is audible, so it is the opposite of the Mute toggle, whose on means
    // muted.
    bool (GameSettings::*state)() const;
    void (GameSettings::*setState)(bool);
    // What the output makes of the row now: decibels for a mixer group, the listener's volume
    // (0 while paused) for the master volume.
    float (*heard)();
    float heardAt42;
    float heardMuted;
};

float musicHeard() {
    float db = 0.0f;
    SoundEffects::audioMixer().getFloat("MusicVolume", db);
    return db;
}
float soundHeard() {
    float db = 0.0f;
    SoundEffects::audioMixer().getFloat("SoundVolume", db);
    return db;
}
// A pause counts as silence whatever the volume is, so a muted master volume reads 0 whether the
// mute works by pausing or by setting the volume to 0.
float volumeHeard() { return platform::AudioListener::pause() ? 0.0f : platform::AudioListener::volume(); }

// A mixer level maps linearly from 0..100 to -80..-20 dB: 42 gives 0.42 * 60 - 80 = -54.8 dB.
// Muted groups are expected at the bottom, -80. The master volume is a plain fraction, 42 / 100 =
// 0.42.
const AudioRow kRows[] = {
    {"Music", &GameSettings::music, &GameSettings::setMusic, &GameSettings::musicState, &GameSettings::setMusicState,
     &musicHeard, 42.0f / 100.0f * 60.0f - 80.0f, -80.0f},
    {"Sound", &GameSettings::sound, &GameSettings::setSound, &GameSettings::soundState, &GameSettings::setSoundState,
     &soundHeard, 42.0f / 100.0f * 60.0f - 80.0f, -80.0f},
    {"Volume", &GameSettings::volume, &GameSettings::setVolume, &GameSettings::volumeState,
     &GameSettings::setVolumeState, &volumeHeard, 0.42f, 0.0f},
};

TEST_F(SettingsPageTest, MutingKeepsTheStoredLevelAndUnmutingBringsItBack) {
    for (const AudioRow& row : kRows) {
        SCOPED_TRACE(row.name);
        GameSettings& settings = GameSettings::instance();
        (settings.*row.setLevel)(42);
        (settings.*row.setState)(false);
        // The level and the muted state are stored before the page opens, so the checks that
        // follow show what the page reads on opening: the toggle is on and the slider at 0, though
        // 42 is stored.
        openPage();
        EXPECT_TRUE(mute(row.name).isOn());
        EXPECT_FLOAT_EQ(slider(row.name).value(), 0.0f);
        EXPECT_EQ(percent(row.name), "0%");
        EXPECT_EQ((settings.*row.level)(), 42);

        ASSERT_TRUE(WidgetAutomation::setToggle(kRow + std::string(row.name) + "/Mute", false));
        EXPECT_FLOAT_EQ(slider(row.name).value(), 42.0f);
        EXPECT_EQ(percent(row.name), "42%");
        EXPECT_TRUE((settings.*row.state)());
        EXPECT_FLOAT_EQ(row.heard(), row.heardAt42);

        // Muting moves the slider to 0 from code, and that move must not be stored as a level of
        // 0, or unmuting would have nothing to restore.
        ASSERT_TRUE(WidgetAutomation::setToggle(kRow + std::string(row.name) + "/Mute", true));
        EXPECT_FLOAT_EQ(slider(row.name).value(), 0.0f);
        EXPECT_FALSE((settings.*row.state)());
        EXPECT_EQ((settings.*row.level)(), 42) << "muting forgets nothing";
        EXPECT_FLOAT_EQ(row.heard(), row.heardMuted);
        // The next row builds objects with the same names, so this scene is left first; otherwise
        // a lookup by path could find the old widgets.
        leaveScene();
        frames(1);
    }
}

TEST_F(SettingsPageTest, SliderAtZeroMutesAndAnyOtherLevelUnmutes) {
    for (const AudioRow& row : kRows) {
        SCOPED_TRACE(row.name);
        GameSettings& settings = GameSettings::instance();
        openPage();
        const std::string path = kRow + std::string(row.name) + "/Slider";

        // Unlike the Mute toggle, the player's slider stores its 0, so the earlier level is
        // overwritten as well as the row muted.
        ASSERT_TRUE(WidgetAutomation::setSlider(path, 0.0f));
        EXPECT_TRUE(mute(row.name).isOn());
        EXPECT_EQ((settings.*row.level)(), 0);
        EXPECT_FALSE((settings.*row.state)());
        EXPECT_FLOAT_EQ(row.heard(), row.heardMuted);
        // Unmuting a level of 0 has nothing to bring back.
        ASSERT_TRUE(WidgetAutomation::setToggle(kRow + std::string(row.name) + "/Mute", false));
        EXPECT_FLOAT_EQ(slider(row.name).value(), 0.0f);

        // Muted again first, so that the toggle is surely on when the slider moves and the check
        // for off proves that the move did it.
        ASSERT_TRUE(WidgetAutomation::setToggle(kRow + std::string(row.name) + "/Mute", true));
        ASSERT_TRUE(WidgetAutomation::setSlider(path, 42.0f));
        EXPECT_FALSE(mute(row.name).isOn()) << "moving the slider up unmutes";
        EXPECT_TRUE((settings.*row.state)());
        EXPECT_EQ((settings.*row.level)(), 42);
        EXPECT_EQ(percent(row.name), "42%");
        EXPECT_FLOAT_EQ(row.heard(), row.heardAt42);
        leaveScene();
        frames(1);
    }
}

TEST_F(SettingsPageTest, TheFlightsCopyStoresTheMusicLevelWithoutUnmutingThePausedMusic) {
    openPage(R"([{"class": "SettingsPageScript", "fields": {"world": "World_New"}},
                 {"object": "Card/Music", "class": "MusicSliderScript", "fields": {"forMenu": false}}])");
    // The pause comes before the slider moves. Level 90 would be heard at 0.9 * 60 - 80 = -26 dB,
    // so a reading of -80 shows that the change was stored but did not reach the mixer.
    SoundEffects::pauseGameSounds(true);
    ASSERT_TRUE(WidgetAutomation::setSlider(std::string(kRow) + "Music/Slider", 90.0f));
    EXPECT_EQ(GameSettings::instance().music(), 90);
    EXPECT_FLOAT_EQ(mixer("MusicVolume"), -80.0f);

    ASSERT_TRUE(WidgetAutomation::click(std::string(kRow) + "Back"));
    EXPECT_TRUE(dynamic_cast<PausePageScript*>(engine->currentPage())) << "back leads to the pause page in the flight";
}

TEST_F(SettingsPageTest, ChoosingAQualityStoresAndAppliesItOnce) {
    SettingsPageScript* page = openPage();
    // marked() tells the two looks apart by pointer, which would work even if they looked the
    // same, so the tints are compared here for the player's sake. Both sprites must be non-null
    // before a tint is read.
    ASSERT_TRUE(page->selectedQualitySprite && page->unselectedQualitySprite);
    ASSERT_NE(page->selectedQualitySprite->tint, page->unselectedQualitySprite->tint) << "the chosen one must stand out";
    // Joins the names of the buttons that wear the chosen look, so a result of just "High" also
    // proves that no second button is marked. A button with neither look fails in the else branch.
    const auto marked = [page] {
        std::string on;
        for (const char* name : {"Low", "Medium", "High"}) {
            const auto& look = platform::GameObject::find(std::string(kRow) + "Quality/" + name)->getComponent<platform::UIImage>()->sprite();
            if (look == page->selectedQualitySprite) on += name;
            else EXPECT_EQ(look, page->unselectedQualitySprite) << name;
        }
        return on;
    };
    const auto shown = [] { return platform::GameObject::find(std::string(kRow) + "Quality/Chosen")->getComponent<platform::Text>()->text(); };
    EXPECT_EQ(marked(), "Medium");

    ASSERT_TRUE(WidgetAutomation::click(std::string(kRow) + "Quality/High"));
    EXPECT_EQ(GameSettings::instance().currentQuality(), Quality::High);
    EXPECT_EQ(platform::QualitySettings::qualityLevel(), 4);
    EXPECT_EQ(marked(), "High");
    EXPECT_EQ(shown(), "High");

    // The chosen one again: nothing is re-applied, and its look stays.
    platform::QualitySettings::setQualityLevel(1);
    // Level 1 belongs to none of the three buttons, so it serves as a marker: it would become 4 if
    // pressing High again applied the quality anew.
    ASSERT_TRUE(WidgetAutomation::click(std::string(kRow) + "Quality/High"));
    EXPECT_EQ(platform::QualitySettings::qualityLevel(), 1);
    EXPECT_EQ(marked(), "High");

    ASSERT_TRUE(WidgetAutomation::click(std::string(kRow) + "Quality/Low"));
    EXPECT_EQ(platform::QualitySettings::qualityLevel(), 0);
    page->onMediumQuality();
    EXPECT_EQ(platform::QualitySettings::qualityLevel(), 2);
    EXPECT_EQ(marked(), "Medium");
}

TEST_F(SettingsPageTest, ModeButtonsStepThroughTheirValuesAndWrapAround) {
    openPage();
    // Clicks first and reads after, so the returned text is the value stepped to. Button and text
    // share one object, under a row named after it, such as TimeModeRow/TimeMode.
    const auto press = [](const char* button) {
        const std::string path = std::string(kRow) + button + "Row/" + button;
        EXPECT_TRUE(WidgetAutomation::click(path));
        return platform::GameObject::find(path)->getComponent<platform::Text>()->text();
    };
    GameSettings& settings = GameSettings::instance();
    EXPECT_EQ(press("TimeMode"), "Always day");
    EXPECT_EQ(settings.timeMode(), TimeMode::ALWAYS_DAY);
    EXPECT_EQ(press("TimeMode"), "Always night");
    EXPECT_EQ(press("TimeMode"), "Real time");
    EXPECT_EQ(settings.timeMode(), TimeMode::REAL);
    EXPECT_EQ(press("SpeedType"), "knots");
    EXPECT_EQ(press("SpeedType"), "km/h");
    EXPECT_EQ(settings.speedType(), SpeedType::KMH);
    // Set before the press, because the label depends on it: with no accelerometer the same step
    // reads "Tilt: mouse or pad".
    platform::Input::setAccelerometerPresent(true);
    EXPECT_EQ(press("InputMode"), "Tilt");
    EXPECT_EQ(press("InputMode"), "Touch sticks");
    EXPECT_EQ(settings.inputMode(), InputMode::UI);
    // TimeMode::REAL is stored as 0, so the default of -1 is needed to tell a stored value from a
    // missing key.
    EXPECT_EQ(platform::PlayerPrefs::getInt("current_time_mode", -1), 0) << "stored at once";
}

// A device without an accelerometer is offered tilt too, steered by the mouse or the pad, and
// the row says so.
TEST_F(SettingsPageTest, WithoutAnAccelerometerTiltIsTheMouseOrThePad) {
    GameSettings& settings = GameSettings::instance();
    openPage();
    const std::string path = std::string(kRow) + "InputModeRow/InputMode";
    // The reference is taken once and serves after each click, because the page changes the text
    // in place.
    const platform::Text& shown = *platform::GameObject::find(path)->getComponent<platform::Text>();
    EXPECT_EQ(shown.text(), "Touch sticks");
    EXPECT_TRUE(WidgetAutomation::click(path));
    EXPECT_EQ(shown.text(), "Tilt: mouse or pad");
    EXPECT_EQ(settings.inputMode(), InputMode::GYROSCOPE);
    EXPECT_TRUE(WidgetAutomation::click(path));
    EXPECT_EQ(shown.text(), "Touch sticks");
    EXPECT_EQ(settings.inputMode(), InputMode::UI);
}

}  // namespace
