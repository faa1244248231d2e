#pragma once
// One paint slot of the customise page: shows a paint, marks whether it is locked and whether it
// is the selected one, and reports a press to the page with its paint.
//
// Designer fields: colorImage (the swatch: it takes the paint's colour, times the paint's own
// picture when it has one), priceText (the star price on the lock), lockedContainer,
// lockedSelectedImage, lockedUnselectedImage, unlockedContainer, unlockedSelectedImage,
// unlockedUnselectedImage. The slot's own Button calls onClick.
// Main thread only.
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class HelicopterColorData;

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Text;
class UIImage;
}  // namespace platform

namespace Aerolith::UI {

class CustomizeItemScript : public platform::Component {
public:
    using OnClick = std::function<void(const std::shared_ptr<HelicopterColorData>&)>;

    platform::Ref<platform::UIImage> colorImage;
    platform::Ref<platform::Text> priceText;
    platform::Ref<platform::GameObject> lockedContainer;
    platform::Ref<platform::GameObject> lockedSelectedImage;
    platform::Ref<platform::GameObject> lockedUnselectedImage;
    platform::Ref<platform::GameObject> unlockedContainer;
    platform::Ref<platform::GameObject> unlockedSelectedImage;
    platform::Ref<platform::GameObject> unlockedUnselectedImage;

    OnClick onClickAction;
    std::shared_ptr<HelicopterColorData> currentData;

    static void reflect(platform::ClassBuilder<CustomizeItemScript>& b);

    void show(std::shared_ptr<HelicopterColorData> data, bool isSelected, OnClick callback);
    void hide();
    void onClick();

    void awake() override;
};

}  // namespace Aerolith::UI
