#pragma once
// A button's own click sound: it plays once in the frame the input record reports this button
// (by its object's name) as the one touched.
//
// Designer fields: sound.
// Main thread only.
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace platform {
template <class T>
class ClassBuilder;
class AudioClip;
}  // namespace platform

class ClickSound : public platform::Component {
public:
    std::string gameObjectName;  // the button's name, taken at creation
    std::shared_ptr<platform::AudioClip> sound;

    static void reflect(platform::ClassBuilder<ClickSound>& b);

    void awake() override;
    void update() override;
};
