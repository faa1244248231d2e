#pragma once
// Creates one resource from the "Other/" folder shortly after the scene starts, and takes it
// away with its owner; the delay lets the scene's own objects settle first.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"

namespace platform {
class GameObject;
}

class ResourceLoaderScript : public platform::Component {
public:
    std::string resourceName;  // set in the scene
    platform::Ref<platform::GameObject> instantiatedObject;

    static void reflect(platform::ClassBuilder<ResourceLoaderScript>& b);
    void start() override;
    void onDestroy() override;
    void loadResource();
};
