/*
 * Eases the global render settings and the sun's colour towards one of three scene-set looks. A
 * repeating timer runs updateSky(), which gets the sky type for the current level from
 * DayTimeModel, picks a look with lookFor() and hands it to apply(). No separate copy of the blend
 * is kept: each step starts from what the render settings hold now.
 */
#include "world/DaySkyScript.h"

#include <cmath>

#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/Math.h"
#include "platform/render/Rendering.h"

namespace {

// Exact at 1, so that the first update lands on the look itself.
float towards(float from, float to, float t) { return std::lerp(from, to, platform::math::clamp01(t)); }

// Blends each channel by itself, alpha included; the float version limits t to 0..1.
platform::Color towards(const platform::Color& from, const platform::Color& to, float t) {
    return {towards(from.r, to.r, t), towards(from.g, to.g, t), towards(from.b, to.b, t), towards(from.a, to.a, t)};
}

}  // namespace

void DaySkyScript::SkyLook::reflectRecord(platform::RecordBuilder<SkyLook>& b) {
    b.field("zenith", &SkyLook::zenith).field("horizon", &SkyLook::horizon);
    b.field("ambient", &SkyLook::ambient).field("ambientIntensity", &SkyLook::ambientIntensity);
    b.field("lightColor", &SkyLook::lightColor);
    b.field("starAmount", &SkyLook::starAmount).field("moonAmount", &SkyLook::moonAmount);
    b.field("nightLights", &SkyLook::nightLights);
}

void DaySkyScript::reflect(platform::ClassBuilder<DaySkyScript>& b) {
    b.field("sun", &DaySkyScript::sun);
    b.field("sunLook", &DaySkyScript::sunLook).field("cloudLook", &DaySkyScript::cloudLook);
    b.field("moonLook", &DaySkyScript::moonLook);
    b.field("changeRate", &DaySkyScript::changeRate).field("updateInterval", &DaySkyScript::updateInterval);
    // start() asks the timer for this method by the same string, so the two names must stay equal.
    b.operation("updateSky", &DaySkyScript::updateSky);
}

void DaySkyScript::start() { invokeRepeating("updateSky", 0.0f, updateInterval); }

// Only hands the sky back to the camera: a scene loaded before this one is gone has already set
// its own look, which a full reset would wipe.
void DaySkyScript::onDestroy() { platform::RenderSettings::current().followCamera = true; }

void DaySkyScript::updateSky() {
    const auto level = GameManager::instance().getCurrentLevel();
    const SkyLook& look = lookFor(DayTimeModel::instance().getDayType(level.get()));
    // With the default values a step is 0.1 * 0.25 = 0.025 of the distance still left, so a star
    // amount going from 0 to 1 reads 0.025, then about 0.049. The steps shrink as the look gets
    // near. A product of 1 or more jumps straight to the look.
    apply(look, first_ ? 1.0f : changeRate * updateInterval);
    first_ = false;
}

const DaySkyScript::SkyLook& DaySkyScript::lookFor(DayTimeModel::DayType type) const {
    // CLOUD and RAIN leave the switch and share the return below, which also gives any unexpected
    // value a valid look.
    switch (type) {
        case DayTimeModel::DayType::SUN: return sunLook;
        case DayTimeModel::DayType::MOON: return moonLook;
        case DayTimeModel::DayType::CLOUD:
        case DayTimeModel::DayType::RAIN: break;
    }
    return cloudLook;
}

void DaySkyScript::apply(const SkyLook& look, float fraction) {
    platform::RenderSettings& settings = platform::RenderSettings::current();
    // Takes the sky over from the camera; onDestroy() gives it back.
    settings.followCamera = false;
    settings.skyZenith = towards(settings.skyZenith, look.zenith, fraction);
    settings.skyHorizon = towards(settings.skyHorizon, look.horizon, fraction);
    // Copied after the horizon has moved, so fog and horizon match at every step of the change.
    settings.fogColor = settings.skyHorizon;
    settings.ambientLight = towards(settings.ambientLight, look.ambient, fraction);
    settings.ambientIntensity = towards(settings.ambientIntensity, look.ambientIntensity, fraction);
    settings.starAmount = towards(settings.starAmount, look.starAmount, fraction);
    settings.moonAmount = towards(settings.moonAmount, look.moonAmount, fraction);
    settings.nightLights = towards(settings.nightLights, look.nightLights, fraction);
    if (sun) sun->color = towards(sun->color, look.lightColor, fraction);
}
