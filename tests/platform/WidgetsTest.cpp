// Widget state, change notifications and presses by automation.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/Event.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/Widgets.h"
#include "platform/World.h"

using namespace platform;
using ::testing::HasSubstr;

namespace {

TEST(Event, ListenersMayRemoveThemselvesWhileCalled) {
    Event<int> event;
    std::vector<std::string> calls;
    ListenerId once;
    event.addListener([&](int v) { calls.push_back("first " + std::to_string(v)); });
    once = event.addListener([&](int v) {
        calls.push_back("once " + std::to_string(v));
        EXPECT_TRUE(event.removeListener(once));
        EXPECT_FALSE(event.removeListener(once)) << "already gone";
        event.addListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    event.addListener([&](int v) { calls.push_back("last " + std::to_string(v)); });

    event.invoke(1);
    event.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "once 1", "last 1", "first 2", "last 2", "late 2"}))
        << "the remover runs once; the rest keep their order; one added during an invoke waits for the next";
}

TEST(Event, RemovingOthersDuringAnInvokeSkipsThem) {
    Event<> event;
    std::vector<std::string> calls;
    ListenerId second;
    event.addListener([&] {
        calls.push_back("a");
        event.removeListener(second);
    });
    second = event.addListener([&] { calls.push_back("b"); });
    event.addListener([&] {
        calls.push_back("c");
        event.removeAllListeners();
    });
    event.addListener([&] { calls.push_back("d"); });
    event.invoke();
    event.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(event.listenerCount(), 0u);
    EXPECT_FALSE(event.addListener(nullptr)) << "an empty function is not a listener";
}

class Widgets : public testing_support::EngineTest {
protected:
    std::vector<std::string> warnings;

    void SetUp() override {
        Log::setQuiet(true);
        Log::setListener([this](LogLevel level, std::string_view text) {
            if (level != LogLevel::Info) warnings.emplace_back(text);
        });
    }
    void TearDown() override {
        Log::setListener({});
        Log::setQuiet(false);
    }

    template <class W>
    W* widget(const char* name, Transform* parent) {
        GameObject* object = World::current().createObject(name, parent);
        return object->addComponent<W>();
    }
};

// Each way a press can fail to arrive: nothing changes, no listener hears of it, and one warning
// names the path and the reason.
TEST_F(Widgets, AutomationOnUnreachableWidgetsLogsAndDoesNothing) {
    GameObject* canvas = GameObject::create("Canvas");
    Transform* root = &canvas->transform();
    GameObject* hiddenPanel = World::current().createObject("Hidden Panel", root);

    auto* live = widget<Button>("Live", root);
    auto* hiddenChild = widget<Button>("Deep", &hiddenPanel->transform());
    auto* hiddenSelf = widget<Toggle>("Off", root);
    auto* disabled = widget<Slider>("Disabled", root);
    auto* locked = widget<Toggle>("Locked", root);
    widget<Text>("Label", root);
    hiddenPanel->setActive(false);
    hiddenSelf->gameObject().setActive(false);
    disabled->setEnabled(false);
    locked->setInteractable(false);

    int heard = 0;
    for (Button* b : {live, hiddenChild}) b->onClick.addListener([&] { ++heard; });
    for (Toggle* t : {hiddenSelf, locked}) t->onValueChanged.addListener([&](bool) { ++heard; });
    disabled->onValueChanged.addListener([&](float) { ++heard; });

    struct Case {
        std::function<bool()> press;
        std::string path, reason;
    };
    const Case cases[] = {
        {[] { return WidgetAutomation::click("Canvas/Nothing"); }, "Canvas/Nothing", "no object at that path"},
        {[] { return WidgetAutomation::click("Canvas/Hidden Panel/Deep"); }, "Canvas/Hidden Panel/Deep",
         "its parent \"Hidden Panel\" is inactive"},
        {[] { return WidgetAutomation::setToggle("Canvas/Off", true); }, "Canvas/Off", "the object is inactive"},
        {[] { return WidgetAutomation::setSlider("Canvas/Disabled", 0.9f); }, "Canvas/Disabled", "its Slider is disabled"},
        {[] { return WidgetAutomation::setToggle("Canvas/Locked", true); }, "Canvas/Locked",
         "its Toggle is not interactable"},
        {[] { return WidgetAutomation::click("Canvas/Locked"); }, "Canvas/Locked", "its Toggle is not interactable"},
        {[] { return WidgetAutomation::click("Canvas/Label"); }, "Canvas/Label", "has no Button or Toggle"},
        {[] { return WidgetAutomation::setSlider("Canvas/Live", 1.0f); }, "Canvas/Live", "has no Slider"},
    };
    for (const Case& c : cases) {
        warnings.clear();
        EXPECT_FALSE(c.press()) << c.path;
        ASSERT_EQ(warnings.size(), 1u) << c.path;
        EXPECT_THAT(warnings[0], HasSubstr("\"" + c.path + "\"")) << warnings[0];
        EXPECT_THAT(warnings[0], HasSubstr(c.reason)) << warnings[0];
    }
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(hiddenSelf->isOn());
    EXPECT_FALSE(locked->isOn());
    EXPECT_EQ(disabled->value(), 0.0f);

    warnings.clear();
    EXPECT_TRUE(WidgetAutomation::click("Canvas/Live"));
    hiddenPanel->setActive(true);
    EXPECT_TRUE(WidgetAutomation::click("Canvas/Hidden Panel/Deep"));
    EXPECT_EQ(heard, 2) << "the same paths work once the widgets are reachable";
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Widgets, SliderFitsValuesToItsRange) {
    struct Case {
        float min, max;
        bool whole;
        float input, expected;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 1.5f, 1.0f},  {-1, 1, false, -5, -1},
        {0, 10, true, 3.4f, 3},      {0, 10, true, 3.6f, 4},     {0.5f, 10.5f, true, 0.6f, 1},
        {0.2f, 0.8f, true, 0.7f, 0.7f}, {10, 0, false, 12, 10}, {0, 1, false, INFINITY, 1},
    };
    auto* slider = widget<Slider>("s", nullptr);
    std::vector<float> heard;
    slider->onValueChanged.addListener([&](float v) { heard.push_back(v); });
    for (const Case& c : cases) {
        slider->setMinValue(c.min);
        slider->setMaxValue(c.max);
        slider->setWholeNumbers(c.whole);
        slider->setValueWithoutNotify(c.min);
        const float before = slider->value();
        heard.clear();
        slider->setValue(c.input);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.input << " in " << c.min << ".." << c.max;
        EXPECT_EQ(heard, (slider->value() == before ? std::vector<float>{} : std::vector<float>{c.expected}))
            << "one notification with the fitted value, none when it does not change";
    }
    heard.clear();
    warnings.clear();
    slider->setValue(NAN);
    EXPECT_FALSE(std::isnan(slider->value()));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(warnings.size(), 1u) << "a value that is not a number is refused out loud";
}

TEST_F(Widgets, ContentSetsFieldsAndTheSliderIsFittedOnce) {
    registerPlatformTypes();
    const auto scene = parseContentText(R"({"scene": "S", "objects": [
        {"name": "Volume", "components": [{"class": "Slider",
            "fields": {"value": 7.6, "maxValue": 5, "wholeNumbers": true, "interactable": false}}]},
        {"name": "Sound", "components": [{"class": "Toggle", "fields": {"isOn": true}}]},
        {"name": "Title", "components": [{"class": "Text", "fields": {"text": "Höhe"}}]},
        {"name": "Go", "components": [{"class": "Button", "enabled": false}]}
    ]})",
                                        "S.json", "S");
    const auto roots = buildObjects(scene, nullptr);
    auto* slider = roots[0]->getComponent<Slider>();
    EXPECT_EQ(slider->value(), 5.0f) << "fields arrive in any order; the value is fitted after all of them";
    EXPECT_FALSE(slider->interactable());
    EXPECT_TRUE(roots[1]->getComponent<Toggle>()->isOn());
    EXPECT_EQ(roots[2]->getComponent<Text>()->text(), "Höhe");
    EXPECT_FALSE(roots[3]->getComponent<Button>()->enabled());

    EXPECT_THAT([] { parseContentText(R"({"scene": "S", "objects": [{"components": [{"class": "Toggle",
                         "fields": {"isOn": 1}}]}]})",
                                      "T.json", "T"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("/objects/0/components/0/fields/isOn")));
}

TEST_F(Widgets, ToggleNotifiesOnlyOnChange) {
    auto* toggle = widget<Toggle>("t", nullptr);
    std::vector<bool> heard;
    toggle->onValueChanged.addListener([&](bool on) { heard.push_back(on); });
    toggle->setIsOn(true);
    toggle->setIsOn(true);
    toggle->setIsOnWithoutNotify(false);
    toggle->setIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

}  // namespace
