#pragma once
// The sky follows the time of day. The sun itself stands still (SunLightScript sets the same
// rotation and strength at every hour), so night has to read as night through everything else:
// on a slow game-time timer this sets the render settings' sky, fill light, fog and stars and the
// sun light's colour from the day-time model's sky type, easing from the present look towards
// the new one so that dusk comes on gradually. The first update, at start, takes the look at
// once: a flight begun at night starts at night.
//
// The looks are set in the scene; the look goes with the scene (when this component is destroyed
// the sky follows the camera again).
#include "platform/content/Fields.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "world/DayTimeModel.h"

namespace platform {
class Light;
}

class DaySkyScript : public platform::Component {
public:
    // One look of the sky, sRGB colours.
    struct SkyLook {
        platform::Color zenith;
        platform::Color horizon;  // the fog takes this colour too
        platform::Color ambient;
        float ambientIntensity = 1.0f;
        platform::Color lightColor;
        float starAmount = 0.0f;
        float moonAmount = 0.0f;
        float nightLights = 0.0f;  // 0..1: lit windows, street and runway lights
        static void reflectRecord(platform::RecordBuilder<SkyLook>& b);
    };

    platform::Ref<platform::Light> sun;  // set in the scene; may be empty
    SkyLook sunLook;    // DayType SUN: clear day
    SkyLook cloudLook;  // CLOUD: morning and evening
    SkyLook moonLook;   // MOON: night
    float changeRate = 0.1f;        // share of the way to the new look per second
    float updateInterval = 0.25f;   // seconds of game time between updates

    static void reflect(platform::ClassBuilder<DaySkyScript>& b);
    void start() override;
    void onDestroy() override;

    void updateSky();
    // The look for a sky type (RAIN, never produced, looks like CLOUD).
    const SkyLook& lookFor(DayTimeModel::DayType type) const;
    // Moves the render settings and the light `fraction` of the way to `look` (1: at once).
    void apply(const SkyLook& look, float fraction);

private:
    bool first_ = true;
};
