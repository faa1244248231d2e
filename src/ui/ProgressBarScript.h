#pragma once
// A bar made of icons that lights a share of them: the bar's own object and every object below
// it (inactive ones included), in hierarchy order, taken when the bar is created. Element i
// (element 0 is the bar itself) is active exactly when (n / 100) * percent > i, so a bar at 0 %
// hides itself entirely and one at 100 % shows everything.
//
// Two classes with the same behaviour: a plain component (the older menus' bars) and, in
// Aerolith::UI, a page of the page engine. Content names the page "Aerolith.UI.ProgressBarScript".
//
// Main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class Transform;
}

namespace Aerolith::UI {

// The share of `children` to light; what both bar classes do.
void lightProgressBar(const std::vector<platform::Ref<platform::Transform>>& children, float percent);
// The bar's own transform followed by all its descendants, in hierarchy order.
std::vector<platform::Ref<platform::Transform>> progressBarElements(platform::Transform& bar);

class ProgressBarScript : public AbstractUIScript {
public:
    std::vector<platform::Ref<platform::Transform>> children;

    void setProgressStatus(float percent);
    void setProgressStatus(float currentValue, float maxValue);

    static void reflect(platform::ClassBuilder<ProgressBarScript>& b);

    void awake() override;
};

}  // namespace Aerolith::UI

class ProgressBarScript : public platform::Component {
public:
    std::vector<platform::Ref<platform::Transform>> children;

    void setProgressStatus(float percent);
    void setProgressStatus(float currentValue, float maxValue);

    void awake() override;
};
