/*
 * Awake captures the light's scene intensity and flare and finds the audio source; start then sets
 * two repeating calls by name, which work from what awake stored. The sun and the wind run at
 * separate intervals and share no state.
 */
#include "world/SunLightScript.h"

#include "game/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/Rendering.h"
#include "world/DayTimeModel.h"

void SunLightScript::reflect(platform::ClassBuilder<SunLightScript>& b) {
    b.field("sun", &SunLightScript::sun).field("updateSunInterval", &SunLightScript::updateSunInterval);
    b.operation("updateSun", &SunLightScript::updateSun);
    b.operation("updateWind", &SunLightScript::updateWind);
}

void SunLightScript::awake() {
    thisTransform = &transform();
    if (sun) {
        sumMaxIntensity = sun->intensity;
        defaultFlare = sun->flare;
    }
    windAudioSource = gameObject().getComponent<platform::AudioSource>();
}

void SunLightScript::start() {
    invokeRepeating("updateSun", 0.0f, updateSunInterval);
    invokeRepeating("updateWind", 0.0f, kUpdateWindInterval);
}

void SunLightScript::updateSun() {
    // Scaled from the stored scene intensity, not the light's present one, so repeated calls do
    // not dim it further.
    if (sun) sun->intensity = sumMaxIntensity * kIntensityShare;
    if (thisTransform) thisTransform->setRotation(platform::math::euler(kSunPitch, kSunYaw, 0.0f));
    if (sun) sun->flare = defaultFlare;
}

void SunLightScript::updateWind() {
    const auto level = GameManager::instance().getCurrentLevel();
    const float wind = static_cast<float>(DayTimeModel::instance().getWindPercentage(level.get())) / 100.0f;
    if (windAudioSource) windAudioSource->setVolume(nextWindVolume(windAudioSource->volume(), wind));
}

float SunLightScript::nextWindVolume(float present, float wind) {
    using platform::math::clamp01;
    float volume = present;
    // From 0.25 up the present volume is replaced before the blend: wind 0.5 gives 0.7, then a
    // tenth of the way to 0.24, so 0.654 at every call. Below that it eases: present 0.5 at wind
    // 0.2 gives 0.456.
    if (wind >= 0.25f) volume = clamp01(wind + 0.2f);
    return platform::math::lerp(volume, clamp01(wind - 0.1f) * 0.6f, 0.1f);
}
