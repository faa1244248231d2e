/*
 * Plays key-frame clips on one object. ensureStates turns the designer's clip list into one
 * playback state per clip; play picks a state by name and rewinds it, and update advances the
 * playing state and writes its pose through the clip's binding. The states are built on first
 * need, from awake or an earlier lookup.
 */
#include "platform/anim/Animation.h"

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"

namespace platform {

void Animation::reflect(ClassBuilder<Animation>& b) {
    b.field("clips", &Animation::clips).field("clip", &Animation::clip);
    b.field("playAutomatically", &Animation::playAutomatically).field("speed", &Animation::speed);
    b.field("unscaledTime", &Animation::unscaledTime);
}

// Runs its body only while there are no states, so clips added after the first successful build
// get no state. The extra reserved place is for the default clip, which is skipped when the list
// already holds it.
void Animation::ensureStates() {
    if (!states_.empty()) return;
    states_.reserve(clips.size() + 1);
    auto add = [this](const std::shared_ptr<AnimationClip>& c) {
        if (!c) return;
        for (const AnimationState& s : states_) {
            if (s.clip == c) return;
        }
        AnimationState& s = states_.emplace_back();
        s.clip = c;
    };
    for (const auto& c : clips) add(c);
    add(clip);
}

void Animation::awake() { ensureStates(); }

void Animation::start() {
    // A clip that another component started before this point keeps playing instead of being
    // replaced by the default.
    if (playAutomatically && clip && !isPlaying()) play();
}

AnimationState* Animation::state(std::string_view name) {
    ensureStates();
    for (AnimationState& s : states_) {
        if (s.name() == name) return &s;
    }
    return nullptr;
}

bool Animation::play(std::string_view name) {
    AnimationState* chosen = state(name);
    if (!chosen) {
        Log::warning("animation: " + gameObject().name() + " has no clip \"" + std::string(name) + "\" to play");
        return false;
    }
    for (AnimationState& s : states_) s.playing = false;
    chosen->playing = true;
    chosen->time = 0.0f;
    // Posed at once, so the object shows the clip's first frame without waiting for the next
    // update.
    pose(*chosen);
    return true;
}

bool Animation::play() { return clip ? play(clip->name()) : false; }

void Animation::stop() {
    for (AnimationState& s : states_) {
        s.playing = false;
        s.time = 0.0f;
    }
}

bool Animation::isPlaying() const {
    for (const AnimationState& s : states_) {
        if (s.playing) return true;
    }
    return false;
}

bool Animation::isPlaying(std::string_view name) const {
    for (const AnimationState& s : states_) {
        if (s.playing && s.name() == name) return true;
    }
    return false;
}

void Animation::pose(AnimationState& s) {
    if (!s.bound_) {
        // Paths are resolved on the first pose only; descendants added or renamed later are not
        // looked up again.
        s.binding_ = ClipBinding(*s.clip, transform(), gameObject().name());
        s.bound_ = true;
    }
    s.binding_.apply(*s.clip, s.time);
}

void Animation::update() {
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    for (AnimationState& s : states_) {
        if (!s.playing) continue;
        // The speeds multiply: a player speed of 2 and a state speed of 0.5 advance the clip in
        // real time.
        s.time += dt * speed * s.speed;
        pose(s);
        // Checked after posing, so a clip that overshoots its end has already been written at its
        // last pose, which then stays.
        if (s.clip->finishedAt(s.time)) s.playing = false;
    }
}

}  // namespace platform
