#pragma once
// A video, played from our own pictures: a VideoClip names a VideoPicture asset (the game's
// title sequence is one), which the player draws in the GUI pass from its own time, stepped by
// the clip's frame rate, with audio tracks that play beside it straight to the output (no mixer
// group, only the listener's volume).
//
//   {"asset": "VideoClip", "fields": {"duration": 7.0, "audioTracks": ["Audio/IntroTitle"],
//                                     "picture": "Video/IntroTitle"}}
//
// The player's time runs on unscaled time, so a paused game does not stop the intro. The picture
// follows the time alone: a paused player holds its picture, a muted one keeps moving.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/gui/Gui.h"

namespace platform {

// What a clip shows: drawn whole for each picture, from the time alone, so that a paused player
// holds its picture and a muted one keeps moving.
class VideoPicture : public Asset {
public:
    // `time` runs from 0 to `duration`, the clip's; `screen` is the whole window.
    virtual void draw(double time, double duration, const GuiRect& screen) const = 0;
};

class VideoClip final : public Asset {
public:
    float duration = 0.0f;    // seconds
    float frameRate = 30.0f;  // what the picture steps by
    std::vector<std::shared_ptr<AudioClip>> audioTracks;
    std::shared_ptr<VideoPicture> picture;  // none: the player draws nothing

    static void reflect(ClassBuilder<VideoClip>& b);
};

// Designer fields: clip, playOnAwake, isLooping, playbackSpeed.
class VideoPlayer final : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;
    static void reflect(ClassBuilder<VideoPlayer>& b);

    std::shared_ptr<VideoClip> clip;
    bool playOnAwake = true;
    bool isLooping = false;

    // Once each time the time reaches the end: the player then stops on its last picture, or
    // starts over when looping.
    Event<VideoPlayer&> loopPointReached;

    void play();
    void pause();
    // Back to the start, not playing.
    void stop();
    bool isPlaying() const { return playing_; }
    // Seconds into the clip, 0..duration.
    double time() const { return time_; }
    double duration() const { return clip ? clip->duration : 0.0; }
    // The picture to draw now, and the time in the clip it shows.
    long frame() const;
    double pictureTime() const;
    // 0 holds the picture where it is (and its sound); 1 is normal speed.
    float playbackSpeed() const { return playbackSpeed_; }
    void setPlaybackSpeed(float speed);

    // Per audio track; values set before the clip plays are kept. A volume above 1 is full scale.
    void setDirectAudioVolume(uint16_t track, float volume);
    float getDirectAudioVolume(uint16_t track) const;
    void setDirectAudioMute(uint16_t track, bool mute);
    bool getDirectAudioMute(uint16_t track) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onGUI() override;

private:
    struct Track {
        float volume = 1.0f;
        bool mute = false;
        std::unique_ptr<audio::Voice> voice;
    };
    Track& track(uint16_t index);
    float trackGain(const Track& t) const;
    void startAudio();
    void syncAudio();
    void stopAudio();

    bool playing_ = false;
    double time_ = 0.0;
    float playbackSpeed_ = 1.0f;
    std::vector<Track> tracks_;
};

}  // namespace platform
