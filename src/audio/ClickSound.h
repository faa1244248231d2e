#pragma once
// A button's own click sound. It plays when the input record reports this button as the one
// touched in the frame; no input record of the game reports touched buttons yet, so for now it
// only keeps its button's name and clip.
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
};
