// The video player: its picture follows its own time, not its sound.
#include <memory>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/video/VideoPlayer.h"

using namespace platform;

namespace {

class VideoPlayerTest : public testing_support::EngineTest {};

// The picture follows the player's time in whole pictures of the clip's frame rate; a paused
// player holds it, a muted one keeps it moving.
TEST_F(VideoPlayerTest, PictureFollowsThePlayersTimeNotItsSound) {
    auto clip = std::make_shared<VideoClip>();
    clip->duration = 5.0f;
    clip->frameRate = 10.0f;
    auto* player = GameObject::create("Intro")->addComponent<VideoPlayer>();
    player->clip = clip;
    player->setDirectAudioMute(0, true);
    player->play();
    frames(17, 0.02);  // 0.34 s
    EXPECT_NEAR(player->pictureTime(), 0.3, 1e-9);

    player->pause();
    frames(20, 0.02);
    EXPECT_NEAR(player->pictureTime(), 0.3, 1e-9);
    player->play();
    player->setPlaybackSpeed(0.0f);
    frames(20, 0.02);
    EXPECT_NEAR(player->pictureTime(), 0.3, 1e-9);
    player->setPlaybackSpeed(1.0f);
    frames(10, 0.02);
    EXPECT_NEAR(player->pictureTime(), 0.5, 1e-9);
}

}  // namespace
