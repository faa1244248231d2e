// The player's volume settings reaching the mixer and the listener, the menu music that lives
// across scenes, and the flight scene's music that plays only while the game is paused.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "audio/GameMusicScript.h"
#include "audio/MusicScript.h"
#include "audio/SoundEffects.h"
#include "common/TimerUtil.h"
#include "input/InputManager.h"
#include "platform/audio/Audio.h"
#include "platform/gui/Widgets.h"

namespace {

using Aerolith::GameSettings;
using Aerolith::SoundEffects;
using platform::AudioListener;
using platform::GameObject;

constexpr const char* kSoundEffects = R"([{"name": "SoundEffects", "components": [
    {"class": "AudioSource", "fields": {"playOnAwake": false}}, {"class": "SoundEffects"}]}])";

class SoundTest : public game_testing::GameTest {
protected:
    void TearDown() override {
        TimerUtil::release();
        AudioListener::setPause(false);
        AudioListener::setVolume(1.0f);
        GameTest::TearDown();
    }

    // The output is chosen once per process and tests here run without one; a test that needs
    // sources to play runs again in a fresh copy of this binary with the silent output, and the
    // copy does the work. True in the copy.
    bool runWithSilentOutput() {
        static constexpr const char* kChild = "AEROLITH_SOUND_TEST_CHILD";
        if (std::getenv(kChild)) {
            platform::AudioOptions options;
            options.silent = true;
            return platform::Audio::init(options);
        }
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.push_back(std::string(kChild) + "=1");
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        char* argv[] = {self.data(), filter.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed in its own process (see above)";
        return false;
    }

    static float parameter(std::string_view name) {
        float decibels = 0.0f;
        EXPECT_TRUE(SoundEffects::audioMixer().getFloat(name, decibels)) << name;
        return decibels;
    }
};

TEST_F(SoundTest, StoredSettingsSetTheMixerAndTheListenerWhenTheSceneStarts) {
    struct Row {
        const char* what;
        bool soundOn;
        int sound;
        bool musicOn;
        int music;
        bool volumeOn;
        int volume;
        float soundDb, musicDb, listener;
    } rows[] = {
        {"sliders at full", true, 100, true, 100, true, 100, -20.0f, -20.0f, 1.0f},
        {"sliders at half", true, 50, true, 50, true, 50, -50.0f, -50.0f, 0.5f},
        {"sliders at zero are silence", true, 0, true, 0, true, 0, -80.0f, -80.0f, 0.0f},
        {"sound muted whatever its slider", false, 90, true, 25, true, 100, -80.0f, -65.0f, 1.0f},
        {"music muted whatever its slider", true, 75, false, 80, true, 100, -35.0f, -80.0f, 1.0f},
        {"all output switched off", true, 100, true, 100, false, 60, -20.0f, -20.0f, 0.6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameSettings& settings = GameSettings::instance();
        settings.setSoundState(row.soundOn);
        settings.setSound(row.sound);
        settings.setMusicState(row.musicOn);
        settings.setMusic(row.music);
        settings.setVolumeState(row.volumeOn);
        settings.setVolume(row.volume);
        buildScene(kSoundEffects);
        frames(1);
        EXPECT_FLOAT_EQ(parameter("SoundVolume"), row.soundDb);
        EXPECT_FLOAT_EQ(parameter("MusicVolume"), row.musicDb);
        EXPECT_EQ(AudioListener::pause(), !row.volumeOn);
        EXPECT_FLOAT_EQ(AudioListener::volume(), row.listener);

        // A page over the flight silences the music; the display coming back restores the
        // stored level, silence included when music is switched off.
        SoundEffects::pauseGameSounds(true);
        EXPECT_FLOAT_EQ(parameter("MusicVolume"), -80.0f);
        EXPECT_FLOAT_EQ(parameter("SoundVolume"), row.soundDb);
        SoundEffects::pauseGameSounds(false);
        EXPECT_FLOAT_EQ(parameter("MusicVolume"), row.musicDb);
        leaveScene();
        frames(1);
    }
}

TEST_F(SoundTest, AtStartUpTheLevelsReachTheMixerTheScenesMusicPlaysThrough) {
    // A scene's music starts as its object wakes, before any scene's SoundEffects has started:
    // the levels applied at start-up must already be on the very group it plays through.
    GameSettings::instance().setMusic(80);
    GameSettings::instance().setSound(30);
    SoundEffects::applySettings();
    constexpr const char* kMusic = R"([{"name": "Music", "components": [
        {"class": "AudioSource", "fields": {"clip": "Audio/MenuMusic", "loop": true, "outputAudioMixerGroup": "Music"}}]},
        {"name": "Click", "components": [{"class": "AudioSource", "fields": {"outputAudioMixerGroup": "Sound"}}]}])";
    const std::vector<GameObject*> objects = buildScene(kMusic);
    const auto& music = objects.at(0)->getComponent<platform::AudioSource>()->outputAudioMixerGroup();
    const auto& sound = objects.at(1)->getComponent<platform::AudioSource>()->outputAudioMixerGroup();
    ASSERT_TRUE(music && sound);
    EXPECT_FLOAT_EQ(music->volume, SoundEffects::mixerLevel(true, 80));
    EXPECT_FLOAT_EQ(sound->volume, SoundEffects::mixerLevel(true, 30));
    EXPECT_EQ(music.get(), SoundEffects::audioMixer().findGroup("Music").get()) << "one mixer for the settings and the sources";
}

TEST_F(SoundTest, TheLastSoundEffectsCreatedIsTheOneSoundsPlayOn) {
    GameObject* first = buildScene(kSoundEffects).at(0);
    EXPECT_EQ(SoundEffects::instance.get(), first->getComponent<SoundEffects>());
    leaveScene();
    frames(1);
    GameObject* second = buildScene(kSoundEffects).at(0);
    EXPECT_EQ(SoundEffects::instance.get(), second->getComponent<SoundEffects>());
    EXPECT_EQ(SoundEffects::instance->audioSource.get(), second->getComponent<platform::AudioSource>());
}

TEST_F(SoundTest, MenuMusicIsOnePlayerForTheWholeRun) {
    // Without a player, pausing and resuming do nothing.
    MusicScript::pause();
    MusicScript::resume();

    constexpr const char* kMusic = R"([{"name": "Music", "components": [
        {"class": "AudioSource", "fields": {"clip": "Audio/MenuMusic", "loop": true}}, {"class": "MusicScript"}]}])";
    GameObject* first = buildScene(kMusic).at(0);
    frames(1);
    ASSERT_EQ(MusicScript::instance(), first->getComponent<MusicScript>());
    leaveScene();  // the menu scene loaded again
    const platform::Ref<GameObject> second = buildScene(kMusic).at(0);
    frames(1);
    EXPECT_EQ(MusicScript::instance(), first->getComponent<MusicScript>()) << "the first survived the scene load";
    EXPECT_FALSE(second) << "the second removed itself";
    EXPECT_TRUE(first->getComponent<platform::AudioSource>()->isActiveAndEnabled());
}

TEST_F(SoundTest, EnteringTheWorldPausesTheMenuMusicAndThePauseButtonResumesIt) {
    if (!runWithSilentOutput()) return;
    GameObject* music = buildScene(R"([{"name": "Music", "components": [
        {"class": "AudioSource", "fields": {"clip": "Audio/MenuMusic", "loop": true}}, {"class": "MusicScript"}]}])")
                            .at(0);
    auto* source = music->getComponent<platform::AudioSource>();
    frames(1);
    ASSERT_TRUE(source->isPlaying());
    leaveScene();
    GameManager::instance().awakeGame();
    frames(1);
    EXPECT_FALSE(source->isPlaying());
    MusicScript::resume();
    EXPECT_TRUE(source->isPlaying());
    platform::Audio::shutdown();
}

// The music lives on from the menu into the flight, which paused it; back in the menu (whose
// own music player gives way to the first) the home page plays it again.
TEST_F(SoundTest, BackInTheMenuTheMusicPlaysAgain) {
    if (!runWithSilentOutput()) return;
    constexpr const char* kMusic = R"([{"name": "Music", "components": [
        {"class": "AudioSource", "fields": {"clip": "Audio/MenuMusic", "loop": true}}, {"class": "MusicScript"}]}])";
    auto* source = buildScene(kMusic).at(0)->getComponent<platform::AudioSource>();
    frames(1);
    leaveScene();
    GameManager::instance().awakeGame();
    frames(1);
    ASSERT_FALSE(source->isPlaying());
    leaveScene();
    buildScene(kMusic);
    buildScene(R"([{"name": "Home", "components": [{"class": "HomePageScript"}]}])");
    frames(1);
    EXPECT_TRUE(source->isPlaying());
    platform::Audio::shutdown();
}

TEST_F(SoundTest, FlightMusicSoundsOnlyWhileTheGameIsPaused) {
    GameObject* object = buildScene(R"([{"name": "GameMusic", "components": [
        {"class": "AudioSource", "fields": {"clip": "Audio/GameMusic", "loop": true}},
        {"class": "GameMusicScript"}]}])").at(0);
    auto* source = object->getComponent<platform::AudioSource>();
    struct Step {
        const char* what;
        bool paused;
    } steps[] = {{"flying", false}, {"paused", true}, {"flying again", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.paused) {
            TimerUtil::pause();
        } else {
            TimerUtil::release();
        }
        frames(GameMusicScript::kSwitchFrames);
        EXPECT_EQ(source->enabled(), step.paused);
    }
}

}  // namespace

namespace {

// A button with a click of its own plays it once per press, in the frame after the press (a
// script's click between frames, or the pointer's in the GUI pass after update), whatever the
// order of the frame's components; other buttons' presses and quiet frames play nothing.
TEST_F(SoundTest, AButtonsOwnClickPlaysOncePerPress) {
    if (!runWithSilentOutput()) return;
    // One click sound runs before the input record in the frame and one after it.
    buildScene(R"([{"name": "Gear", "components": [{"class": "Button"}, {"class": "ClickSound", "fields": {"sound": "Audio/ButtonClick2"}}]},
                   {"name": "Controls", "components": [{"class": "InputManager"}]},
                   {"name": "Brake", "components": [{"class": "Button"}, {"class": "ClickSound", "fields": {"sound": "Audio/Pause"}}]},
                   {"name": "Plain", "components": [{"class": "Button"}]}])");
    buildScene(kSoundEffects);
    frames(2);
    platform::AudioSource* source = SoundEffects::instance->audioSource.get();
    ASSERT_TRUE(source);
    const uint64_t before = source->oneShotsPlayed();
    frames(10);
    EXPECT_EQ(source->oneShotsPlayed(), before) << "nothing clicked, nothing played";

    struct Press {
        const char* button;
        uint64_t plays;
    };
    const Press presses[] = {{"Gear", 1}, {"Plain", 0}, {"Brake", 1}, {"Gear", 1}};
    for (const Press& p : presses) {
        const uint64_t start = source->oneShotsPlayed();
        ASSERT_TRUE(platform::WidgetAutomation::click(p.button));
        frames(1);
        EXPECT_EQ(Aerolith::InputManager::clickedButton, p.button) << "the press is this frame's clicked button";
        frames(20);
        EXPECT_EQ(source->oneShotsPlayed() - start, p.plays) << p.button;
        EXPECT_EQ(Aerolith::InputManager::clickedButton, "") << "for one frame only";
    }
    platform::Audio::shutdown();
}

}  // namespace
