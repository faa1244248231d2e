#pragma once
// A player of named clips on one object (the designed engine's simple "Animation" component):
// plays one clip at a time by name, each clip with a speed of its own, times an overall speed.
// A finished clip that does not loop holds its last pose and stops playing.
//
// Designer fields: clips (resource paths), clip (played first; may be one of clips or not),
// playAutomatically (play `clip` before the first frame), speed, unscaledTime (run on unscaled
// time, as the loading page's animations must: a scene load may start from a paused game).
//
// Nothing here allocates once the clips are bound, which happens the first time each plays.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace platform {

// One clip's playback on its player.
class AnimationState {
public:
    const std::string& name() const { return clip->name(); }
    float speed = 1.0f;  // times the player's speed
    float time = 0.0f;   // seconds played
    bool playing = false;
    std::shared_ptr<AnimationClip> clip;

private:
    friend class Animation;
    ClipBinding binding_;
    bool bound_ = false;
};

class Animation : public Component {
public:
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimationClip> clip;
    bool playAutomatically = true;
    float speed = 1.0f;
    bool unscaledTime = false;

    static void reflect(ClassBuilder<Animation>& b);

    // The state of the clip with that name, or nullptr when the player has none.
    AnimationState* state(std::string_view name);
    // Plays a clip from its start, stopping the one that played; false, with a warning, when
    // there is no clip of that name.
    bool play(std::string_view name);
    // The default clip; false without one.
    bool play();
    void stop();
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    void awake() override;
    void start() override;
    void update() override;

private:
    void ensureStates();
    void pose(AnimationState& state);
    std::vector<AnimationState> states_;
};

}  // namespace platform
