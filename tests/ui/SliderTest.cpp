// The settings page's slider family: percent texts, who hears a change, and the mute toggles
// that stay consistent with their levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"
#include "ui/SliderUIScript.h"

namespace {

using Aerolith::UI::SliderUIScript;
using platform::GameObject;

class SliderTest : public testing_support::EngineTest {
protected:
    platform::Slider* slider = nullptr;
    platform::Text* text = nullptr;

    static GameObject* child(GameObject& parent, const char* name) {
        GameObject* object = GameObject::create(name);
        object->transform().setParent(&parent.transform(), false);
        return object;
    }
    template <class Script>
    Script* makeSlider(float maxValue) {
        GameObject* object = GameObject::create("Row");
        slider = child(*object, "Slider")->addComponent<platform::Slider>();
        slider->setMaxValue(maxValue);
        text = child(*object, "Percent")->addComponent<platform::Text>();
        auto* script = object->addComponent<Script>();
        // Wired by hand in place of a scene file. The tests call init only after this, when the
        // script has both widgets.
        script->slider = slider;
        script->percentText = text;
        return script;
    }
};

TEST_F(SliderTest, ReadOnlyStatisticShowsItsPercentAndIgnoresThePlayer) {
    auto* script = makeSlider<SliderUIScript>(1.0f);
    struct Case {
        float percent;
        const char* shown;
    };
    // At a maximum of 1 the value is the fraction itself. The text keeps a decimal where there is
    // one: 0.333 is shown as "33.3%", but 0.4 as "40%".
    for (const Case& c : {Case{0.4f, "40%"}, Case{0.75f, "75%"}, Case{0.333f, "33.3%"}, Case{1.0f, "100%"}}) {
        script->init(c.percent);
        EXPECT_FLOAT_EQ(slider->value(), c.percent);
        EXPECT_EQ(text->text(), c.shown) << c.percent;
    }
    // Calling init without a callback is what makes the slider read-only: it takes no input and
    // gets no listener.
    EXPECT_FALSE(slider->interactable());
    EXPECT_EQ(slider->onValueChanged.listenerCount(), 0u);
}

TEST_F(SliderTest, CallbackHearsEachChangeOnceAndTheTextCutsToWholePercent) {
    auto* script = makeSlider<SliderUIScript>(100.0f);
    std::vector<float> heard;
    script->init(0.5f, [&](float v) { heard.push_back(v); });
    script->init(0.5f, [&](float v) { heard.push_back(v); });  // shown again: still one handler
    EXPECT_TRUE(heard.empty()) << "setting the value from code fires nothing";
    EXPECT_TRUE(slider->interactable());

    // Two registered handlers would leave two entries in heard for this one move. The text drops
    // the fraction and does not round: 42.9 becomes "42%", not "43%".
    slider->setValue(42.9f);
    EXPECT_EQ(heard, std::vector<float>{42.9f});
    EXPECT_EQ(text->text(), "42%");
}

TEST_F(SliderTest, ListenerOutlivingItsScriptDoesNothing) {
    auto* script = makeSlider<SliderUIScript>(100.0f);
    int calls = 0;
    script->init(0.0f, [&](float) { ++calls; });
    // Only the script goes; the slider sits on a child object and still works. The frame lets the
    // destruction take effect before the slider moves.
    platform::destroy(script);
    frames(1);
    slider->setValue(10.0f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
