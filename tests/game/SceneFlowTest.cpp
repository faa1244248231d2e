// Scene changes: the loading page that follows a load, and the intro: its sound settings and its
// end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "game/IntroLoaderScript.h"
#include "game/TitleSequence.h"
#include "game/SceneLoaderScript.h"
#include "platform/content/SceneManager.h"
#include "platform/core/AsyncOperation.h"
#include "platform/gui/Widgets.h"
#include "platform/video/VideoPlayer.h"
#include "progress/GameSettings.h"
#include "ui/LoadingPageScript.h"

namespace {

using Aerolith::SceneLoaderScript;
using game_testing::GameTest;

// A load that stands at a chosen progress.
class LoadAt final : public platform::AsyncOperation {
public:
    // Nothing here advances the progress afterwards, so the page can be checked against a known
    // number.
    explicit LoadAt(float progress) { progress_ = progress; }
};

// The pointers are null until buildLoadingPage runs, and they point into the world's objects: they
// must not be used once the scene is left.
class SceneFlowTest : public GameTest {
protected:
    platform::Text* percent = nullptr;
    platform::Slider* bar = nullptr;
    Aerolith::UI::LoadingPageScript* page = nullptr;

    // The page finds its bar and text through the paths in its fields, so the object names in this
    // scene and those paths must change together.
    void buildLoadingPage() {
        const auto roots = buildScene(R"([{"name": "Loading", "components": [
            {"class": "LoadingPageScript", "fields": {"slider": "Loading/Bar", "percent": "Loading/Percent"}}],
            "children": [{"name": "Bar", "components": [{"class": "Slider"}]},
                         {"name": "Percent", "components": [{"class": "Text"}]}]}])");
        page = roots.front()->getComponent<Aerolith::UI::LoadingPageScript>();
        bar = roots.front()->transform().find("Bar")->gameObject().getComponent<platform::Slider>();
        percent = roots.front()->transform().find("Percent")->gameObject().getComponent<platform::Text>();
    }
};

TEST_F(SceneFlowTest, LoadingPageRunsATenthAheadOfTheLoad) {
    buildLoadingPage();
    struct Case {
        float progress;
        std::string text;
    };
    // The text is the progress plus a tenth, held at 100%: 0.55 shows 65%, while 0.9 and 1.0 both
    // show 100%.
    for (const Case& c : std::vector<Case>{{0.0f, "10%"}, {0.3f, "40%"}, {0.55f, "65%"}, {0.9f, "100%"}, {1.0f, "100%"}}) {
        // The page follows whatever operation this shared pointer holds, so replacing it between
        // frames is enough to move the same page to another progress.
        SceneLoaderScript::async = std::make_shared<LoadAt>(c.progress);
        frames(1);
        EXPECT_EQ(percent->text(), c.text) << "at " << c.progress;
        EXPECT_LE(bar->value(), 1.0f);
    }
}

TEST_F(SceneFlowTest, ReloadingShowsTheNewLoadFromTheStart) {
    // The restart needs a named scene to load again. It is activated before the page is built,
    // because a scene load replaces the objects of the world.
    engine->scenes().activateNow("OrlenMenu");
    buildLoadingPage();
    // The old load is left near its end, so a page still following it would read 100% and could
    // not be mistaken for one at the start.
    SceneLoaderScript::async = std::make_shared<LoadAt>(0.9f);
    frames(1);
    ASSERT_EQ(percent->text(), "100%");

    SceneLoaderScript::restartScene();
    // Before the engine takes the reloaded scene in, the page already follows the new load.
    page->update();
    // A new load at progress 0 shows 0 plus the tenth. This holds only if the restart has already
    // put its own operation in place of the old one.
    EXPECT_EQ(percent->text(), "10%");
}

TEST_F(SceneFlowTest, IntroPlaysWithThePlayersSoundSettings) {
    struct Case {
        bool sound;
        int volume;
        bool muted;
        float gain;
    };
    // Mute and gain are separate: switching the sound off mutes the track but leaves its gain at
    // 1. The volume runs to 100 and the gain to 1, so 40 becomes 0.4.
    for (const Case& c : std::vector<Case>{{true, 100, false, 1.0f}, {false, 100, true, 1.0f}, {true, 40, false, 0.4f}}) {
        Aerolith::GameSettings::instance().setSoundState(c.sound);
        Aerolith::GameSettings::instance().setVolume(c.volume);
        const auto roots = buildScene(R"([{"name": "Intro", "components": [
            {"class": "VideoPlayer", "fields": {"clip": "Video/Intro"}},
            {"class": "IntroLoaderScript", "fields": {"video": "Intro"}}]}])");
        // No frame runs between building the scene and these checks, so the intro must apply the
        // settings while it is being built, and they have to be set beforehand.
        const auto* video = roots.front()->getComponent<platform::VideoPlayer>();
        EXPECT_EQ(video->getDirectAudioMute(0), c.muted) << "sound " << c.sound;
        EXPECT_FLOAT_EQ(video->getDirectAudioVolume(0), c.gain) << "volume " << c.volume;
        // The intro finds its video by object name, so the old Intro goes before the next case
        // builds another with the same name.
        leaveScene();
    }
}

// The end of the title sequence reaches the intro: its last picture, the black one, stays on
// screen while the menu loads.
TEST_F(SceneFlowTest, IntroHoldsItsLastPictureAndLoadsTheMenu) {
    const auto roots = buildScene(R"([{"name": "Intro", "components": [
        {"class": "VideoPlayer", "fields": {"clip": "Video/Intro"}},
        {"class": "IntroLoaderScript", "fields": {"video": "Intro"}}]}])");
    // The reference is asked again after frames have run, because a scene change can destroy the
    // player while the test still holds it.
    const platform::Ref<platform::VideoPlayer> video = roots.front()->getComponent<platform::VideoPlayer>();
    const double duration = video->duration();
    // This stops about one frame short of the end: for a clip of 7 s, some 349 frames of 0.02 s,
    // or 6.98 s. The clip must still be playing there and the menu not yet active.
    frames(static_cast<int>(duration / 0.02) - 1);
    ASSERT_TRUE(video.get());
    EXPECT_TRUE(video->isPlaying());
    EXPECT_NE(platform::SceneManager::activeSceneName(), Aerolith::IntroLoaderScript::menuSceneName);

    // Two frames carry the clock past the end, whichever way the division above was rounded.
    frames(2);
    ASSERT_TRUE(video.get()) << "the intro stays until the menu is ready";
    // Speed 0 is how the picture is held: the player stays in place with its picture time exactly
    // at the clip's duration.
    EXPECT_EQ(video->playbackSpeed(), 0.0f);
    EXPECT_DOUBLE_EQ(video->pictureTime(), duration);
    const auto picture = std::dynamic_pointer_cast<const Aerolith::TitlePicture>(video->clip->picture);
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(Aerolith::titleFrameAt(picture->sequence, video->pictureTime(), duration).fade, 1.0f);
    // The menu is read in the background: give it a few seconds of real time.
    for (int i = 0; i < 1000 && platform::SceneManager::activeSceneName() != Aerolith::IntroLoaderScript::menuSceneName; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frames(1);
    }
    EXPECT_EQ(platform::SceneManager::activeSceneName(), Aerolith::IntroLoaderScript::menuSceneName);
}

}  // namespace
