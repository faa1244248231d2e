/*
 * Works out how loud each mixer group is and reads the groups from content. A group's gain
 * multiplies its own level with those of its parents, reached through pointers that the list codec
 * sets once the groups have passed its checks. A volume is changed through the parameter name a
 * group exposes, and the sources then refresh their gains. A content field that names a group
 * receives a pointer sharing ownership of the mixer.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/diagnostics/Log.h"

namespace platform {

// parent_ is not a field: content gives the parent by name, and the list codec below turns that
// into a pointer.
void AudioMixerGroup::reflectRecord(RecordBuilder<AudioMixerGroup>& b) {
    b.field("name", &AudioMixerGroup::name).field("parent", &AudioMixerGroup::parent);
    b.field("volumeParameter", &AudioMixerGroup::volumeParameter).field("volume", &AudioMixerGroup::volume);
    b.field("fader", &AudioMixerGroup::fader).field("response", &AudioMixerGroup::response);
}

// The fader is added after the curve. With response points (-40, -60) and (0, 0), a volume of -20
// tapers to -60 + 60 * 20 / 40 = -30, and a fader of -6 makes it -36.
float AudioMixerGroup::level() const {
    if (volume <= AudioMixer::kSilence) return AudioMixer::kSilence;
    float tapered = volume;
    if (!response.empty()) {
        if (volume <= response.front().x) {
            tapered = response.front().y;
        } else if (volume >= response.back().x) {
            tapered = response.back().y;
        } else {
            // The branches above leave a volume strictly between the first and last x, so `upper`
            // is never begin() or end().
            auto upper = std::find_if(response.begin(), response.end(), [&](const Vector2& p) { return p.x > volume; });
            const Vector2& a = *(upper - 1);
            const Vector2& b = *upper;
            tapered = a.y + (b.y - a.y) * (volume - a.x) / (b.x - a.x);
        }
    }
    return std::max(tapered + fader, AudioMixer::kSilence);
}

float AudioMixerGroup::gain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = this; g; g = g->parent_) {
        const float decibels = g->level();
        // One silent group anywhere up the chain mutes the result completely, rather than leaving
        // a tiny gain.
        if (decibels <= AudioMixer::kSilence) return 0.0f;
        gain *= std::pow(10.0f, decibels / 20.0f);
    }
    return gain;
}

void AudioMixer::reflect(ClassBuilder<AudioMixer>& b) { b.field("groups", &AudioMixer::groups_); }

bool AudioMixer::setFloat(std::string_view parameter, float decibels) {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const AudioMixerGroup& g) { return g.volumeParameter == parameter; });
    // Groups that expose nothing have an empty volumeParameter, which an empty name would match,
    // hence the second test.
    if (it == groups_.end() || parameter.empty()) {
        Log::warning("audio: the mixer \"" + resourcePath() + "\" exposes no parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    // std::clamp lets a NaN through, so it has to be stopped first; infinities clamp to the ends
    // of the range.
    if (std::isnan(decibels)) {
        Log::error("audio: \"" + std::string(parameter) + "\" cannot be set to a value that is not a number");
        return false;
    }
    const float clamped = std::clamp(decibels, kSilence, kMaximum);
    if (it->volume == clamped) return true;
    it->volume = clamped;
    AudioSource::refreshAllGains();
    return true;
}

// Gives the stored volume, without curve, fader or parents; on false `decibels` stays as it was.
bool AudioMixer::getFloat(std::string_view parameter, float& decibels) const {
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const AudioMixerGroup& g) { return g.volumeParameter == parameter; });
    if (it == groups_.end() || parameter.empty()) return false;
    decibels = it->volume;
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::findGroup(std::string_view name) {
    for (AudioMixerGroup& group : groups_) {
        // The aliasing constructor points at the group but owns the whole mixer, so a held group
        // keeps its parents alive too.
        if (group.name == name) return std::shared_ptr<AudioMixerGroup>(shared_from_this(), &group);
    }
    return nullptr;
}

void FieldCodec<std::vector<AudioMixerGroup>>::read(ContentValue v, std::vector<AudioMixerGroup>* out,
                                                       LoadContext& c) {
    std::vector<AudioMixerGroup> groups;
    const std::string base = c.pointer;
    if (!v.isArray()) detail::wrongType(c, "a list of groups", v);
    groups.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        c.pointer = base + "/" + std::to_string(i);
        FieldCodec<AudioMixerGroup>::read(v[i], &groups[i], c);
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        const AudioMixerGroup& g = groups[i];
        c.pointer = base + "/" + std::to_string(i);
        if (g.name.empty()) c.fail("a group needs a name");
        for (size_t k = 0; k < i; ++k) {
            if (groups[k].name == g.name) c.fail("a second group \"" + g.name + "\"");
            if (!g.volumeParameter.empty() && groups[k].volumeParameter == g.volumeParameter)
                c.fail("a second group exposes \"" + g.volumeParameter + "\"");
        }
        for (size_t k = 1; k < g.response.size(); ++k) {
            // A strict rise keeps the divisor b.x - a.x in level() above zero.
            if (!(g.response[k].x > g.response[k - 1].x))
                c.fail("the response's points must rise in volume: " + std::to_string(g.response[k].x) + " follows " +
                       std::to_string(g.response[k - 1].x));
        }
        if (g.parent.empty()) continue;
        // Parents come first, so the chain has no loops.
        auto parent = std::find_if(groups.begin(), groups.begin() + static_cast<long>(i),
                                   [&](const AudioMixerGroup& p) { return p.name == g.parent; });
        // The search stops short of group i, so a group naming itself or a later one fails here.
        if (parent == groups.begin() + static_cast<long>(i)) c.fail("the parent \"" + g.parent + "\" must be a group listed before this one");
    }
    c.pointer = base;
    if (!out) return;
    *out = std::move(groups);
    // Linked only after the move, as parent_ points at elements of this vector. Growing or
    // reordering it later would break the links.
    for (AudioMixerGroup& g : *out) {
        for (const AudioMixerGroup& p : *out) {
            if (!g.parent.empty() && p.name == g.parent) g.parent_ = &p;
        }
    }
}

void FieldCodec<std::shared_ptr<AudioMixerGroup>>::read(ContentValue v, std::shared_ptr<AudioMixerGroup>* out,
                                                           LoadContext& c) {
    if (v.isNull()) {
        if (out) out->reset();
        return;
    }
    if (!v.isString()) detail::wrongType(c, "the name of a group of the mixer", v);
    const std::string mixerPath(AudioMixer::kResourcePath);
    // A check only records that the mixer is needed; the group's name is looked up when really
    // loading.
    if (c.checking) {
        c.assetPaths.push_back(mixerPath);
        return;
    }
    auto mixer = std::dynamic_pointer_cast<AudioMixer>(c.loadAsset(mixerPath));
    if (!mixer) c.fail("\"" + mixerPath + "\" is not an AudioMixer");
    auto group = mixer->findGroup(v.asString());
    if (!group) {
        std::string known;
        for (const AudioMixerGroup& g : mixer->groups()) known += (known.empty() ? "" : ", ") + g.name;
        c.fail("the mixer has no group \"" + v.asString() + "\" (groups: " + known + ")");
    }
    if (out) *out = std::move(group);
}

}  // namespace platform
