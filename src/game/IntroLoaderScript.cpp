/*
 * Applies the sound settings to the intro video and waits for its end or for a skip. Both paths
 * run into leave(), which freezes the video and starts the menu load. The end listener lives from
 * onEnable to onDisable.
 */
#include "game/IntroLoaderScript.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/content/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/video/VideoPlayer.h"
#include "progress/GameSettings.h"

namespace Aerolith {

namespace {
// The stored volume runs 0..100; the player's track volume is a gain, 0..1.
constexpr float kVolumeSettingScale = 100.0f;
}  // namespace

void IntroLoaderScript::reflect(platform::ClassBuilder<IntroLoaderScript>& b) {
    b.field("video", &IntroLoaderScript::video);
}

void IntroLoaderScript::onEnable() {
    platform::VideoPlayer* player = video.get();
    if (!player) return;
    // Kept apart from video, so that onDisable removes the listener from the very player it was
    // added to.
    listening_ = player;
    endListener_ = player->loopPointReached.addListener([this](platform::VideoPlayer& p) { onVideoEnded(p); });
    GameSettings& settings = GameSettings::instance();
    player->setDirectAudioMute(0, !settings.soundState());
    // A stored 50 becomes a gain of 0.5; values outside 0..100 are clamped to the ends.
    player->setDirectAudioVolume(0, std::clamp(static_cast<float>(settings.volume()) / kVolumeSettingScale, 0.0f, 1.0f));
}

void IntroLoaderScript::onDisable() {
    if (platform::VideoPlayer* player = listening_.get()) player->loopPointReached.removeListener(endListener_);
    listening_.reset();
    endListener_ = {};
}

void IntroLoaderScript::onVideoEnded(platform::VideoPlayer& player) { leave(&player); }

void IntroLoaderScript::update() {
    using platform::Input;
    using platform::Key;
    bool touched = false;
    // Only a touch that began this frame counts, so a finger already resting on the screen does
    // not skip.
    for (int i = 0; i < Input::touchCount(); ++i) touched = touched || Input::getTouch(i).phase == platform::TouchPhase::Began;
    if (touched || Input::getKeyDown(Key::Escape) || Input::getKeyDown(Key::Space) || Input::getKeyDown(Key::Return) ||
        Input::getMouseButtonDown(0)) {
        leave(video.get());
    }
}

void IntroLoaderScript::leave(platform::VideoPlayer* player) {
    // Updates go on while the menu loads, so a second press, or the video's end after a skip,
    // could otherwise start another load.
    if (leaving_) return;
    leaving_ = true;
    if (player) player->setPlaybackSpeed(0.0f);
    platform::SceneManager::loadSceneAsync(menuSceneName);
}

}  // namespace Aerolith
