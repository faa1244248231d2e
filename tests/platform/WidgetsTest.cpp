// Widget state, change notifications and presses by automation.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/PlatformTypes.h"
#include "platform/content/Fields.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Widgets.h"
#include "platform/render/Rendering.h"

using namespace platform;
using ::testing::HasSubstr;

namespace {

TEST(Event, ListenersMayRemoveThemselvesWhileCalled) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead of the listener so that the lambda can capture it by reference; it gets its
    // value when addListener returns, well before the first invoke.
    ListenerId once;
    event.addListener([&](int v) { calls.push_back("first " + std::to_string(v)); });
    once = event.addListener([&](int v) {
        calls.push_back("once " + std::to_string(v));
        // The listener takes itself out and then goes on using its captures, so the event must
        // keep the function alive until the call returns.
        EXPECT_TRUE(event.removeListener(once));
        EXPECT_FALSE(event.removeListener(once)) << "already gone";
        // Added once only, since the surrounding listener runs once. Invoke 1 gives first, once,
        // last; invoke 2 gives first, last and then the newcomer at the end.
        event.addListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    event.addListener([&](int v) { calls.push_back("last " + std::to_string(v)); });

    event.invoke(1);
    event.invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "once 1", "last 1", "first 2", "last 2", "late 2"}))
        << "the remover runs once; the rest keep their order; one added during an invoke waits for the next";
}

// The first listener removes the second before its turn, and the third removes all, itself and the
// fourth included. The first invoke therefore records "a" and "c", and the second finds nobody
// left to call.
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
    // The returned id converts to false when nothing was added, so a caller can test it directly.
    EXPECT_FALSE(event.addListener(nullptr)) << "an empty function is not a listener";
}

// Collects what is logged above Info level while a test runs, so that refusals can be counted and
// read. The vector grows over the whole test; a test that wants the messages of one step clears it
// first.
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
        // The listener holds a pointer to this fixture, so it must be gone before the fixture and
        // its warnings are destroyed.
        Log::setListener({});
        Log::setQuiet(false);
    }

    // Makes an object with one component of the given class and returns that component, which
    // belongs to the object. With a null parent the object stands at the top level; otherwise its
    // name becomes the next part of the path used by automation.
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
    // This button's own object stays active and only its parent is switched off, which must give
    // another reason than the toggle below, whose own object is inactive.
    auto* hiddenChild = widget<Button>("Deep", &hiddenPanel->transform());
    auto* hiddenSelf = widget<Toggle>("Off", root);
    auto* disabled = widget<Slider>("Disabled", root);
    auto* locked = widget<Toggle>("Locked", root);
    widget<Text>("Label", root);
    hiddenPanel->setActive(false);
    hiddenSelf->gameObject().setActive(false);
    disabled->setEnabled(false);
    locked->setInteractable(false);

    // One counter serves the five listeners, so a single check at the end shows that no refused
    // press reached any of them.
    int heard = 0;
    for (Button* b : {live, hiddenChild}) b->onClick.addListener([&] { ++heard; });
    for (Toggle* t : {hiddenSelf, locked}) t->onValueChanged.addListener([&](bool) { ++heard; });
    disabled->onValueChanged.addListener([&](float) { ++heard; });

    // The press is stored as a function so that it runs in its turn in the loop, after the
    // warnings were cleared, and not while the table is built.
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
        // This has to be an ASSERT: the next lines read warnings[0], which does not exist when
        // nothing was logged.
        ASSERT_EQ(warnings.size(), 1u) << c.path;
        // The quotes are part of the search, so a longer or shorter path in the message does not
        // pass for this one.
        EXPECT_THAT(warnings[0], HasSubstr("\"" + c.path + "\"")) << warnings[0];
        EXPECT_THAT(warnings[0], HasSubstr(c.reason)) << warnings[0];
    }
    EXPECT_EQ(heard, 0);
    // Both toggles were asked to turn on and the slider to go to 0.9, so the untouched starting
    // values show that the state was not changed before the refusal.
    EXPECT_FALSE(hiddenSelf->isOn());
    EXPECT_FALSE(locked->isOn());
    EXPECT_EQ(disabled->value(), 0.0f);

    warnings.clear();
    EXPECT_TRUE(WidgetAutomation::click("Canvas/Live"));
    // Activating the parent is enough to make the deep button reachable, since its own object was
    // never switched off. With the live button that makes two clicks heard.
    hiddenPanel->setActive(true);
    EXPECT_TRUE(WidgetAutomation::click("Canvas/Hidden Panel/Deep"));
    EXPECT_EQ(heard, 2) << "the same paths work once the widgets are reachable";
    EXPECT_TRUE(warnings.empty());
}

// Covers clamping and rounding together with the rule that listeners hear the fitted value, and
// only when it differs from the one before.
TEST_F(Widgets, SliderFitsValuesToItsRange) {
    struct Case {
        float min, max;
        bool whole;
        float input, expected;
    };
    // Rounding applies where it stays in the range: 3.4 gives 3, 3.6 gives 4, and 0.6 in 0.5..10.5
    // gives 1. In 0.2..0.8 there is no whole number, as 0.7 would round to 1 and leave the range,
    // so 0.7 is kept. With the ends reversed, 10 and 0, an input of 12 gives 10, and infinity ends
    // at the maximum.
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
        // Read back and not taken from c.min, because the starting value may itself have been
        // fitted to the range.
        const float before = slider->value();
        // The same slider serves each case, so whatever was heard while its range was being
        // changed is dropped before the call under test.
        heard.clear();
        slider->setValue(c.input);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.input << " in " << c.min << ".." << c.max;
        // An input can be fitted back to where the slider already stands: -5 in -1..1 starts at -1
        // and ends at -1, so the expected list is empty.
        EXPECT_EQ(heard, (slider->value() == before ? std::vector<float>{} : std::vector<float>{c.expected}))
            << "one notification with the fitted value, none when it does not change";
    }
    heard.clear();
    warnings.clear();
    slider->setValue(NAN);
    // A NaN compares unequal to itself, so it needs isnan; a plain comparison with the old value
    // could not show that it was kept out.
    EXPECT_FALSE(std::isnan(slider->value()));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(warnings.size(), 1u) << "a value that is not a number is refused out loud";
}

TEST_F(Widgets, ContentSetsFieldsAndTheSliderIsFittedOnce) {
    // The class names in the content text are looked up among the registered types, so
    // registration comes before parsing.
    registerPlatformTypes();
    const auto scene = parseContentText(R"({"scene": "S", "objects": [
        {"name": "Volume", "components": [{"class": "Slider",
            "fields": {"value": 7.6, "maxValue": 5, "wholeNumbers": true, "interactable": false}}]},
        {"name": "Sound", "components": [{"class": "Toggle", "fields": {"isOn": true}}]},
        {"name": "Title", "components": [{"class": "Text", "fields": {"text": "Höhe"}}]},
        {"name": "Go", "components": [{"class": "Button", "enabled": false}]}
    ]})",
                                        "S.json", "S");
    // The roots come back in the order of the text, which is why they are picked by index below.
    // The slider's 7.6 would round to 8, but the maximum of 5 holds it, so it ends at 5.
    const auto roots = buildObjects(scene, nullptr);
    auto* slider = roots[0]->getComponent<Slider>();
    EXPECT_EQ(slider->value(), 5.0f) << "fields arrive in any order; the value is fitted after all of them";
    EXPECT_FALSE(slider->interactable());
    EXPECT_TRUE(roots[1]->getComponent<Toggle>()->isOn());
    EXPECT_EQ(roots[2]->getComponent<Text>()->text(), "Höhe");
    // Here "enabled" stands beside "class" and not among the fields: it is a property of the
    // component as such.
    EXPECT_FALSE(roots[3]->getComponent<Button>()->enabled());

    // A number is not taken for a boolean, even 1. The error comes from parsing, before any object
    // is built, and gives the place as a path through the text with indices counted from 0.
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
    // Changes the state silently, so the next setIsOn(true) is a real change again. Of the four
    // calls the first and the last are heard.
    toggle->setIsOnWithoutNotify(false);
    toggle->setIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

}  // namespace

namespace {

TEST_F(Widgets, ContentSetsTheLookOfTextsAndImages) {
    registerPlatformTypes();
    const auto scene = parseContentText(R"({"scene": "S", "objects": [
        {"name": "Coins", "components": [
            {"class": "UIImage", "fields": {"color": [0.1, 0.2, 0.3, 0.8], "shape": "Circle", "rounding": 6}},
            {"class": "Text", "fields": {"text": "5000", "color": [1, 0.8, 0, 1], "fontSize": 26, "alignment": "Left"}}]}
    ]})",
                                        "S.json", "S");
    // Both components sit on one object, so each is fetched from the same root by its class.
    const auto roots = buildObjects(scene, nullptr);
    const auto* image = roots[0]->getComponent<UIImage>();
    const auto* text = roots[0]->getComponent<Text>();
    EXPECT_EQ(image->color(), (Color{0.1f, 0.2f, 0.3f, 0.8f}));
    EXPECT_EQ(image->shape(), ImageShape::Circle);
    EXPECT_EQ(image->rounding(), 6.0f);
    EXPECT_EQ(image->fill(), image->color()) << "without a sprite the colour is drawn as it is";
    EXPECT_EQ(text->color(), (Color{1.0f, 0.8f, 0.0f, 1.0f}));
    EXPECT_EQ(text->fontSize(), 26.0f);
    EXPECT_EQ(text->alignment(), TextAlign::Left);

    // An alignment outside the known names is refused while parsing and does not fall back to a
    // default.
    EXPECT_THAT([] { parseContentText(R"({"scene": "S", "objects": [{"components": [{"class": "Text",
                         "fields": {"alignment": "Middle"}}]}]})",
                                      "T.json", "T"); },
                ::testing::ThrowsMessage<ContentError>(HasSubstr("/objects/0/components/0/fields/alignment")));
}

TEST_F(Widgets, ASpriteTintsTheImageColour) {
    auto* image = widget<UIImage>("icon", nullptr);
    auto sprite = std::make_shared<Sprite>();
    sprite->tint = {0.5f, 1.0f, 0.0f, 0.5f};
    image->setColor({1.0f, 0.5f, 1.0f, 1.0f});
    image->setSprite(sprite);
    // The fill is the product of colour and tint, channel by channel: 1 x 0.5, 0.5 x 1, 1 x 0 and
    // 1 x 0.5 for alpha. These values are exact in binary, so an exact comparison holds.
    EXPECT_EQ(image->fill(), (Color{0.5f, 0.5f, 0.0f, 0.5f}));
}

TEST_F(Widgets, ANegativeFontSizeIsRefused) {
    auto* text = widget<Text>("label", nullptr);
    text->setFontSize(18.0f);
    text->setFontSize(-2.0f);
    text->setFontSize(std::nanf(""));
    EXPECT_EQ(text->fontSize(), 18.0f);
    // One warning for the negative size and one for the NaN; the accepted 18 logs nothing and
    // survives both.
    EXPECT_EQ(warnings.size(), 2u);
}

// The tween runs on unscaled time, so a paused game still sees it through; a restart begins at
// its first colour again, and a stop leaves the colour where it was.
TEST_F(Widgets, AColourTweenRunsOnUnscaledTimeAndCanBeStopped) {
    // From red to white only green and blue move, from 0 to 1, so the green channel reads directly
    // as the progress of the tween.
    const Color red{1.0f, 0.0f, 0.0f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f};
    auto* text = widget<Text>("timer", nullptr);
    // The image shares the object with the text, to show that the tween picks the text when both
    // are there.
    auto* panel = text->gameObject().addComponent<UIImage>();
    panel->setColor({0.2f, 0.0f, 0.0f, 1.0f});
    Time::setTimeScale(0.0f);
    ColorTween& tween = ColorTween::start(text->gameObject(), red, white, 1.0f);
    EXPECT_EQ(text->color(), red);
    run(0.5);
    // Half of the one-second tween is done; the tolerance is a little more than one frame of 0.02
    // s.
    EXPECT_NEAR(text->color().g, 0.5f, 0.03f);
    EXPECT_EQ(panel->color(), (Color{0.2f, 0.0f, 0.0f, 1.0f})) << "the text's own panel keeps its colour";
    // Now 1.1 s in all, past the end: the last colour must be reached exactly, without overshoot.
    run(0.6);
    EXPECT_EQ(text->color(), white);
    EXPECT_FALSE(tween.running());

    EXPECT_EQ(&ColorTween::start(text->gameObject(), red, white, 1.0f), &tween) << "one tween per object";
    run(0.3);
    ColorTween::stop(text->gameObject());
    const Color held = text->color();
    run(1.0);
    EXPECT_EQ(text->color(), held);
    // The restart set green back to 0, so 0.3 s later it is near 0.3; going on from the finished
    // tween would have kept it at 1.
    EXPECT_GT(held.g, 0.2f);
    EXPECT_LT(held.g, 0.4f);
    Time::setTimeScale(1.0f);
}

// Without a text on the object the tween falls to the image. Black stays black and only alpha
// rises, so this also shows that alpha is blended.
TEST_F(Widgets, AColourTweenOnAnImageAloneColoursTheImage) {
    auto* image = widget<UIImage>("flash", nullptr);
    ColorTween::start(image->gameObject(), {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 0.5f);
    run(1.0);
    EXPECT_EQ(image->color(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

}  // namespace
