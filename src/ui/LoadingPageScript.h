#pragma once
// The page that covers a scene load: a progress bar and a percentage that follow the most recent
// load started through SceneLoaderScript. The pages that start a load switch to it at the same
// moment, so the bar always shows that load. (Showing it is also to pause the game sounds, once
// the sound effects are in the game.)
#include <string>

#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class Slider;
class Text;
}  // namespace platform

namespace Aerolith::UI {

class LoadingPageScript : public AbstractUIScript {
public:
    platform::Ref<platform::Slider> slider;  // 0..1, set in the scene
    platform::Ref<platform::Text> percent;

    // The bar's value as whole per cent, halves to the even neighbour: "40%".
    static std::string percentText(float barValue);

    static void reflect(platform::ClassBuilder<LoadingPageScript>& b);

    // Every frame while shown: the bar a tenth ahead of the load's progress, so that a load that
    // has just started is not an empty bar and one waiting for its activation (0.9) is full.
    void update() override;
};

}  // namespace Aerolith::UI
