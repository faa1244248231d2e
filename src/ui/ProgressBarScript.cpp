/*
 * Collects a bar's transforms into a flat list on awake and later switches each one on or off by
 * comparing its index with a percentage. Both bar classes delegate to the same two free functions,
 * so a change to those alters both.
 */
#include "ui/ProgressBarScript.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Aerolith::UI {

namespace {

// Depth first, each parent ahead of its children; this order decides which icons light first.
void appendWithDescendants(platform::Transform& transform, std::vector<platform::Ref<platform::Transform>>& out) {
    out.emplace_back(&transform);
    for (platform::Transform* child : transform.children()) appendWithDescendants(*child, out);
}

}  // namespace

std::vector<platform::Ref<platform::Transform>> progressBarElements(platform::Transform& bar) {
    std::vector<platform::Ref<platform::Transform>> out;
    appendWithDescendants(bar, out);
    return out;
}

void lightProgressBar(const std::vector<platform::Ref<platform::Transform>>& children, float percent) {
    // The share is a fraction and a started element counts as lit: 10 elements at 45 % give 4.5,
    // so elements 0 to 4 are active and 5 to 9 are not.
    const float lit = static_cast<float>(children.size()) / 100.0f * percent;
    for (size_t i = 0; i < children.size(); ++i) {
        if (platform::Transform* element = children[i].get()) element->gameObject().setActive(lit > static_cast<float>(i));
    }
}

void ProgressBarScript::setProgressStatus(float percent) { lightProgressBar(children, percent); }

// 3 of 4 becomes 75 %. maxValue must not be zero.
void ProgressBarScript::setProgressStatus(float currentValue, float maxValue) {
    setProgressStatus(currentValue * 100.0f / maxValue);
}

void ProgressBarScript::awake() { children = progressBarElements(transform()); }

void ProgressBarScript::reflect(platform::ClassBuilder<ProgressBarScript>& b) { b.inherit<AbstractUIScript>(); }

}  // namespace Aerolith::UI

// The list is empty until awake() has run, so an earlier call changes nothing.
void ProgressBarScript::setProgressStatus(float percent) { Aerolith::UI::lightProgressBar(children, percent); }

void ProgressBarScript::setProgressStatus(float currentValue, float maxValue) {
    setProgressStatus(currentValue * 100.0f / maxValue);
}

void ProgressBarScript::awake() { children = Aerolith::UI::progressBarElements(transform()); }
