#pragma once
// The sound of a helicopter: the rotor while it rises and flies, the crash when it is destroyed.
// It plays on the sound source of its own object, whose looping the model's data sets; the state
// component beside it (HelicopterManagerScript) decides when.
//
// Designer fields: rotorSound, crushSound.
// Main thread only.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class AudioClip;
class AudioSource;
}  // namespace platform

namespace Aerolith::Helicopter {

class HelicopterAudioScript : public platform::Component {
public:
    std::shared_ptr<platform::AudioClip> rotorSound;
    std::shared_ptr<platform::AudioClip> crushSound;
    platform::Ref<platform::AudioSource> audioSource;  // on the same object, found at creation

    static void reflect(platform::ClassBuilder<HelicopterAudioScript>& b);

    // Starts quiet and swells, so the engine is heard spinning up rather than switched on.
    void setRotorSound();
    void setCrushSound();
    void stopAudio();
    void setPitch(float pitch);

    void awake() override;
};

}  // namespace Aerolith::Helicopter
