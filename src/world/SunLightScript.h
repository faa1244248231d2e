#pragma once
// The world's sun object: on repeating game-time timers it sets the sun light (always the same
// place and strength, whatever the hour: night is told by the sky, see DaySkyScript) and moves the
// loudness of the looping wind sound on the same object with the wind of the day-time model.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace platform {
class AudioSource;
class LensFlare;
class Light;
class Transform;
}  // namespace platform

class SunLightScript : public platform::Component {
public:
    platform::Ref<platform::Light> sun;  // set in the scene
    float sumMaxIntensity = 0.0f;        // the light's intensity as the scene sets it
    std::shared_ptr<platform::LensFlare> defaultFlare;
    platform::Ref<platform::Transform> thisTransform;
    platform::Ref<platform::AudioSource> windAudioSource;
    float updateSunInterval = 2.0f;  // may be changed in the scene

    // The sun's share of its scene intensity: the single-precision value just below 0.8.
    static constexpr float kIntensityShare = 0.79999995f;
    static constexpr float kSunPitch = 36.0f;
    static constexpr float kSunYaw = 36.000008f;
    static constexpr float kUpdateWindInterval = 0.1f;

    static void reflect(platform::ClassBuilder<SunLightScript>& b);
    void awake() override;
    void start() override;

    void updateSun();
    void updateWind();
    // The wind sound's next volume from its present one and the wind as a fraction (0.25 = 25 %).
    static float nextWindVolume(float present, float wind);
};
