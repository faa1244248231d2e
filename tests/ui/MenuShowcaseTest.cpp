// The pieces of the main menu judged in small scenes: the icon progress bars, the drifting
// camera, the showcase's choice of model, pages with parts left out, and the showcase models
// kept in step with the flight models they copy.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "app/AppTestSupport.h"
#include "common/SharedTypes.h"
#include "helicopter/HelicopterVisualEffetsScript.h"
#include "platform/core/Enums.h"
#include "platform/gui/Widgets.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progress/HelicopterColorData.h"
#include "ui/CustomizePageScript.h"
#include "ui/HomePageScript.h"
#include "ui/MenuWorldController.h"
#include "ui/ProgressBarScript.h"

namespace {

using game_testing::GameTest;
using nlohmann::json;

// Builds small menu scenes from JSON text, drives the scripts in them, and compares active flags,
// texts, colours and materials with expected values. Objects are wired by path strings such as
// Show/M0, so the names in the JSON and the paths in its fields must agree. Choices pass between
// test and scene through PlayerModel, PlayerPrefs and the static MenuWorldController::instance, so
// what a scene should start from is stored before it is built. Loops that need a fresh scene for
// each case call leaveScene before the next build. The last test has no scene: it compares content
// files with each other.
class MenuShowcaseTest : public GameTest {
protected:
    void TearDown() override {
        // The instance is static and does not end with the scene by itself, so it is let go before
        // the base fixture takes the rest down. Otherwise a later test could meet the showcase of
        // an earlier one.
        Aerolith::MenuWorldController::instance.reset();
        GameTest::TearDown();
    }
};

// Both bar classes, named as content names them: a bar with four icons (n = 5).
TEST_F(MenuShowcaseTest, ProgressBarsLightTheirShareOfIcons) {
    struct Case {
        float percent;
        int lit;  // elements active, the bar itself first
    };
    // Five elements make 20 percent each, and a share that has begun counts whole: 10 gives 0.5
    // and lights 1, 20 gives exactly 1, 50 gives 2.5 and lights 3, 79 gives 3.95 and lights 4.
    // Zero lights nothing, not even the bar itself.
    const std::vector<Case> cases = {{0.0f, 0}, {10.0f, 1}, {20.0f, 1}, {50.0f, 3}, {79.0f, 4}, {100.0f, 5}};
    // C starts inactive and B1 sits one level deeper, so a bar must also switch on what was off
    // and reach past its direct children.
    for (const std::string className : {"ProgressBarScript", "Aerolith.UI.ProgressBarScript"}) {
        const auto roots = buildScene(R"([{"name": "Bar", "components": [{"class": ")" + className + R"("}],
            "children": [{"name": "A"}, {"name": "B", "children": [{"name": "B1"}]}, {"name": "C", "active": false}]}])");
        platform::Transform& bar = roots.front()->transform();
        // Depth first, parent before child. The check below needs this order, since the lit
        // elements have to be the first ones of this list without a gap.
        const std::vector<platform::Transform*> elements{&bar, bar.find("A"), bar.find("B"), bar.find("B/B1"), bar.find("C")};
        for (const Case& c : cases) {
            SCOPED_TRACE(className + " at " + std::to_string(c.percent));
            // The lookup gives null for the class without a namespace, and that picks the branch.
            // The namespaced bar takes a value and a maximum, so both are doubled to keep the
            // share: 50 percent goes in as 100 of 200.
            if (auto* page = roots.front()->getComponent<Aerolith::UI::ProgressBarScript>()) {
                page->setProgressStatus(c.percent * 2.0f, 200.0f);
            } else {
                roots.front()->getComponent<ProgressBarScript>()->setProgressStatus(c.percent);
            }
            // Reads each element's own flag. With the bar itself off at 0 percent, the whole
            // subtree would be hidden anyway, and a child left on would go unnoticed.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(elements[i]->gameObject().activeSelf(), i < c.lit) << "element " << i;
        }
        leaveScene();
    }
}

// The drift moves in world z (here under a parent that is moved and turned) and restarts at
// the local z of its start once the end point is near.
TEST_F(MenuShowcaseTest, CameraDriftsForwardAndRestarts) {
    const auto roots = buildScene(R"([{"name": "Rig", "position": [100, 0, 50], "children": [
        {"name": "Camera", "position": [3, 4, 1], "components": [
            {"class": "MenuWorldCameraScript", "fields": {"speed": 0.5, "zLocalPositionEndPoint": 3}}]}]}])");
    platform::Transform& camera = *roots.front()->transform().find("Camera");
    std::vector<float> zs;
    // Five frames cover two steps, the restart and two more steps, so the drift is also seen to go
    // on after it has started over.
    for (int i = 0; i < 5; ++i) {
        frames(1);
        // Local z is read, so the rig's offset of 50 must not show in the numbers. Multiples of
        // one half are exact as floats, which lets the list be compared with plain equality at the
        // end.
        zs.push_back(camera.localPosition().z);
        EXPECT_FLOAT_EQ(camera.localPosition().x, 3.0f);
        EXPECT_FLOAT_EQ(camera.localPosition().y, 4.0f);
    }
    // 1.5, 2.0, then 2.5 lies within 0.75 of 3 and restarts at 1.
    EXPECT_EQ(zs, (std::vector<float>{1.5f, 2.0f, 1.0f, 1.5f, 2.0f}));
}

// Three showcase models; the stored choice moves by the step and wraps, and a choice the
// showcase has no model for starts again at the first.
TEST_F(MenuShowcaseTest, ShowcaseShowsOnlyTheChosenModel) {
    struct Case {
        int stored;
        int step;
        int shown;
    };
    // The sum of stored choice and step wraps at three models: 2 and 1 give 0, 0 and -1 give 2, 1
    // and 1 give 2. The stored 7 has no model here and becomes 0 even though the step is 0.
    for (const Case& c : std::vector<Case>{{0, 0, 0}, {2, 1, 0}, {0, -1, 2}, {1, 1, 2}, {7, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " by " + std::to_string(c.step));
        // Stored before the scene is built, so the showcase finds the choice already there when it
        // starts.
        PlayerModel::instance().setCurrentHelicopterType(static_cast<HelicopterType>(c.stored));
        const auto roots = buildScene(R"([{"name": "Show", "components": [{"class": "MenuWorldController", "fields": {
            "helicopters": [{"type": "Devezorad", "model": "Show/M0"}, {"type": "Bell407GXiPolice", "model": "Show/M1"},
                            {"type": "HC2Puma", "model": "Show/M2"}]}}],
            "children": [{"name": "M0", "components": [{"class": "HelicopterVisualEffetsScript"}]},
                         {"name": "M1", "components": [{"class": "HelicopterVisualEffetsScript"}]},
                         {"name": "M2", "components": [{"class": "HelicopterVisualEffetsScript"}]}]}])");
        // The controller in the scene is reached through its static instance. The assert ends the
        // test before a null pointer would be used.
        auto* showcase = Aerolith::MenuWorldController::instance.get();
        ASSERT_NE(showcase, nullptr);
        showcase->setPlane(c.step);
        // The new choice must be written back to the player's progress, not just shown.
        EXPECT_EQ(static_cast<int>(PlayerModel::instance().currentHelicopterType()), c.shown);
        // All three models are checked, so a former model left on beside the chosen one fails as
        // well.
        for (int i = 0; i < 3; ++i) {
            const auto& model = roots.front()->transform().find("M" + std::to_string(i))->gameObject();
            EXPECT_EQ(model.activeSelf(), i == c.shown) << "model " << i;
        }
        // Compares object addresses: currentHelicopter has to be the script on the very model that
        // is shown, as other code acts on the model through it.
        EXPECT_EQ(&showcase->currentHelicopter->gameObject(), &roots.front()->transform().find("M" + std::to_string(c.shown))->gameObject());
        leaveScene();
    }
}

// Only the name and price texts are wired. The page must pass over the fields that are absent and
// still write these two. No show call is needed, because the page object is active from the start.
// With no choice stored, the helicopter is Devezorad at price 0.
TEST_F(MenuShowcaseTest, HomePageWithoutCurrencyTextsStillShowsTheHelicopter) {
    const auto roots = buildScene(R"([{"name": "Home", "components": [
        {"class": "HomePageScript", "fields": {"helicopterNameText": "Home/Name", "helicopterPriceText": "Home/Price"}}],
        "children": [{"name": "Name", "components": [{"class": "Text"}]}, {"name": "Price", "components": [{"class": "Text"}]}]}])");
    platform::Transform& home = roots.front()->transform();
    EXPECT_EQ(home.find("Name")->gameObject().getComponent<platform::Text>()->text(), "Devezorad");
    EXPECT_EQ(home.find("Price")->gameObject().getComponent<platform::Text>()->text(), "0");
}

// The menus name each helicopter as a player reads it, from its data: words apart, not the
// identifier its model is loaded by.
TEST_F(MenuShowcaseTest, TheHomePageNamesEachHelicopterReadably) {
    const auto roots = buildScene(R"([{"name": "Home", "components": [
        {"class": "HomePageScript", "fields": {"helicopterNameText": "Home/Name"}}],
        "children": [{"name": "Name", "components": [{"class": "Text"}]}]}])");
    auto* home = roots.front()->getComponent<Aerolith::UI::HomePageScript>();
    // A reference to the text component, so each later read sees what the page wrote last.
    const platform::Text& shown = *roots.front()->transform().find("Name")->gameObject().getComponent<platform::Text>();
    // Exact names for some types; the others are held to the general rule below alone. The exact
    // ones catch what that rule cannot see, such as MH6 Little Bird without its hyphen.
    const std::map<HelicopterType, std::string> expected = {
        {HelicopterType::Devezorad, "Devezorad"}, {HelicopterType::Bell407GXiPolice, "Bell 407GXi Police"},
        {HelicopterType::MH6LittleBird, "MH-6 Little Bird"}, {HelicopterType::NewsCopter, "News Copter"}};
    // Runs over the enum by number, so a helicopter added to it is tested without a change here.
    // This relies on the values counting up from 0 without gaps.
    for (int i = 0; i < platform::enumCount<HelicopterType>(); ++i) {
        const auto type = static_cast<HelicopterType>(i);
        SCOPED_TRACE(std::string(platform::enumName(type)));
        PlayerModel::instance().setCurrentHelicopterType(type);
        // The page takes the helicopter from the stored choice when it is shown, so it is shown
        // again after every change of type.
        home->show();
        const std::string name = shown.text();
        ASSERT_FALSE(name.empty());
        for (size_t c = 1; c < name.size(); ++c) {
            // A small letter followed directly by a capital means two words run together:
            // LittleBird fails at eB, while GXi passes because its small letter comes last. The
            // casts matter because islower and isupper are undefined for negative char values.
            EXPECT_FALSE(std::islower(static_cast<unsigned char>(name[c - 1])) && std::isupper(static_cast<unsigned char>(name[c])))
                << "a word run into the next: " << name;
        }
        if (expected.count(type)) {
            EXPECT_EQ(name, expected.at(type));
        }
    }
}

// The EasterHeli has six paints; a page with four slots cannot show the fifth and sixth.
TEST_F(MenuShowcaseTest, ASelectedPaintBeyondTheSlotsMarksNoSlot) {
    PlayerModel::instance().setCurrentHelicopterType(HelicopterType::EasterHeli);
    // Index 5 is the sixth paint. It is stored both as bought and as selected, before the scene
    // exists, so the page opens with an owned paint that has no slot.
    platform::PlayerPrefs::setInt("EasterHeli_color_bought_5", 1);
    platform::PlayerPrefs::setInt("helicopter_color_index_EasterHeli", 5);
    std::string slots, names;
    // Writes slots S0 to S3 as JSON text, with a comma before each one but the first. The On
    // markers are not set inactive, so finding them off later shows that the page switched them
    // off.
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        names += std::string(i ? ", " : "") + "\"Page/S" + n + "\"";
        slots += std::string(i ? ", " : "") + R"({"name": "S)" + n + R"(", "components": [{"class": "CustomizeItemScript", "fields": {
            "unlockedSelectedImage": "Page/S)" + n + R"(/On"}}], "children": [{"name": "On"}]})";
    }
    const auto roots = buildScene(R"([{"name": "Page", "active": false, "components": [{"class": "CustomizePageScript",
        "fields": {"customizeItems": [)" + names + R"(], "buyColorItems": "Page/Buy"}}],
        "children": [)" + slots + R"(, {"name": "Buy", "active": false}]}])");
    auto* page = roots.front()->getComponent<Aerolith::UI::CustomizePageScript>();
    page->show();
    // The page keeps all six paints in its data although it has four slots; the slots limit what
    // is displayed, not what can be selected.
    ASSERT_EQ(page->colorsData.size(), 6u);
    EXPECT_EQ(page->currentColor->index, 5);
    platform::Transform& root = roots.front()->transform();
    // Paints 0 to 3 exist, so each slot stays visible, but none of them is the selected paint and
    // no marker may be lit.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(root.find("S" + std::to_string(i))->gameObject().activeSelf());
        EXPECT_FALSE(root.find("S" + std::to_string(i) + "/On")->gameObject().activeSelf()) << "slot " << i;
    }
    EXPECT_FALSE(root.find("Buy")->gameObject().activeSelf()) << "keeps its last visibility";
}

// Each slot shows its own paint's colour, and a lock with the star price on the paints not owned;
// buying one takes its lock off.
TEST_F(MenuShowcaseTest, SlotsShowTheirPaintsColourAndLockThoseNotOwned) {
    std::string slots, names;
    for (int i = 0; i < 3; ++i) {
        // The slot's parts are wired by full path from the root: for i = 1 these are
        // Page/S1/Swatch, Page/S1/Lock and Page/S1/Lock/Price.
        const std::string s = "Page/S" + std::to_string(i);
        names += std::string(i ? ", " : "") + "\"" + s + "\"";
        slots += std::string(i ? ", " : "") + R"({"name": "S)" + std::to_string(i) +
                 R"(", "components": [{"class": "CustomizeItemScript", "fields": {"colorImage": ")" + s +
                 R"(/Swatch", "lockedContainer": ")" + s + R"(/Lock", "priceText": ")" + s + R"(/Lock/Price"}}],
                 "children": [{"name": "Swatch", "components": [{"class": "UIImage"}]},
                              {"name": "Lock", "children": [{"name": "Price", "components": [{"class": "Text"}]}]}]})";
    }
    const auto roots = buildScene(R"([{"name": "Page", "active": false, "components": [{"class": "CustomizePageScript",
        "fields": {"customizeItems": [)" + names + R"(]}}], "children": [)" + slots + R"(]}])");
    auto* page = roots.front()->getComponent<Aerolith::UI::CustomizePageScript>();
    page->show();
    ASSERT_GE(page->colorsData.size(), 3u);
    platform::Transform& root = roots.front()->transform();
    // Both helpers look the object up at each call, so they can be used again after the purchase
    // and give the state of that moment.
    const auto swatch = [&](int i) { return root.find("S" + std::to_string(i) + "/Swatch")->gameObject().getComponent<platform::UIImage>()->fill(); };
    const auto locked = [&](int i) { return root.find("S" + std::to_string(i) + "/Lock")->gameObject().activeSelf(); };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const HelicopterColorData& paint = *page->colorsData[static_cast<size_t>(i)];
        EXPECT_EQ(swatch(i), paint.hlicopterMaterial->color);
        EXPECT_EQ(locked(i), !paint.isbought());
        // The price is written on owned paints too, where the text lies under a hidden lock.
        EXPECT_EQ(root.find("S" + std::to_string(i) + "/Lock/Price")->gameObject().getComponent<platform::Text>()->text(),
                  std::to_string(paint.price));
    }
    // Without this the colour check above would also pass if all paints shared one colour and the
    // slots were mixed up.
    EXPECT_NE(swatch(0), swatch(1)) << "two paints, two colours";
    // Makes sure the lock was on before the purchase, so that its absence afterwards is the
    // purchase's doing.
    ASSERT_TRUE(locked(1));

    // The balance equals the price exactly, so having just enough stars must do. The paint is
    // selected first because onBuyColor takes no argument and buys the current one.
    PlayerModel::setStars(page->colorsData[1]->price);
    page->onColorSelect(page->colorsData[1]);
    page->onBuyColor();
    EXPECT_FALSE(locked(1));
}

// A locked paint is shown on the model while it is selected and taken off again when the player
// goes back without buying it.
TEST_F(MenuShowcaseTest, APreviewedPaintLeavesWithTheCustomisePage) {
    // Two roots: a showcase with one model whose Body renderer takes the paint, and a canvas with
    // the page engine, the home page and the paint page. The pages and the model share no field,
    // so the paint has to reach Body through the showcase.
    const auto roots = buildScene(R"([
        {"name": "Show", "components": [{"class": "MenuWorldController", "fields": {
            "helicopters": [{"type": "Devezorad", "model": "Show/M0"}]}}],
         "children": [{"name": "M0", "active": false, "components": [
             {"class": "HelicopterVisualEffetsScript", "fields": {"renderers": ["Show/M0/Body"]}}],
             "children": [{"name": "Body", "components": [{"class": "MeshRenderer"}]}]}]},
        {"name": "Canvas", "components": [{"class": "PageEngineScript"}, {"class": "MainMenuController"}], "children": [
            {"name": "Home", "components": [{"class": "HomePageScript"}]},
            {"name": "Paint", "active": false, "components": [{"class": "CustomizePageScript", "fields": {
                "buyColorItems": "Canvas/Paint/Buy", "smoothnessSlider": "Canvas/Paint/Smooth",
                "colorPriceText": "Canvas/Paint/Price",
                "customizeItems": ["Canvas/Paint/S0", "Canvas/Paint/S1", "Canvas/Paint/S2"]}}],
             "children": [{"name": "S0", "components": [{"class": "CustomizeItemScript"}]},
                          {"name": "S1", "components": [{"class": "CustomizeItemScript"}]},
                          {"name": "S2", "components": [{"class": "CustomizeItemScript"}]},
                          {"name": "Buy", "active": false}, {"name": "Smooth", "components": [{"class": "Slider"}]},
                          {"name": "Price", "components": [{"class": "Text"}]}]}]}])");
    frames(1);
    platform::Transform& canvas = roots.back()->transform();
    auto* body = roots.front()->transform().find("M0/Body")->gameObject().getComponent<platform::MeshRenderer>();
    auto* page = canvas.find("Paint")->gameObject().getComponent<Aerolith::UI::CustomizePageScript>();
    // Goes through the engine instead of calling show, which also hides Home. Only then does
    // finding Home active at the end prove that the page led back.
    page->pageEngine->change<Aerolith::UI::CustomizePageScript>();
    ASSERT_EQ(page->colorsData.size(), 5u);
    // No paint index has been saved, so paint 0 is in use. Its material is kept for the comparison
    // after going back, and the assert makes sure the model wears it before the preview begins.
    const auto stored = page->colorsData[0]->material();
    ASSERT_EQ(body->material, stored);

    // Paint 2 is not owned and costs 200. Selecting it brings up the buy box with that price and
    // takes the smoothness slider away.
    page->onColorSelect(page->colorsData[2]);
    EXPECT_EQ(body->material, page->colorsData[2]->material()) << "previewed";
    EXPECT_TRUE(canvas.find("Paint/Buy")->gameObject().activeSelf());
    EXPECT_FALSE(canvas.find("Paint/Smooth")->gameObject().activeSelf());
    EXPECT_EQ(canvas.find("Paint/Price")->gameObject().getComponent<platform::Text>()->text(), "200");

    page->onBackMainManu();
    EXPECT_EQ(body->material, stored) << "the stored paint is back";
    EXPECT_TRUE(canvas.find("Home")->gameObject().activeSelf());
    // A preview must leave storage untouched: the key has to be absent, not merely hold the old
    // index.
    EXPECT_FALSE(platform::PlayerPrefs::hasKey("helicopter_color_index_Devezorad"));
}

// The showcase models copy the flight models' look; a flight model changed without running
// tools/showcase/make_showcase.py shows here.
TEST(ShowcaseModels, MatchTheFlightModelsTheyCopy) {
    const auto read = [](const std::string& path) {
        // The return type is deduced as a value, so the prefab part is copied out and stays valid
        // after the parsed document is gone.
        return json::parse(app_test::readFile(std::string(AEROLITH_CONTENT_DIR) + "/" + path + ".json"))["prefab"];
    };
    // Every mesh by its object path, with its fields.
    std::function<void(const json&, const std::string&, std::map<std::string, json>&)> meshes =
        [&](const json& object, const std::string& path, std::map<std::string, json>& out) {
            // An object without components or children counts as having empty lists, so the walk
            // needs no special case for leaves.
            for (const json& component : object.value("components", json::array())) {
                if (component["class"] == "MeshRenderer") out[path] = component["fields"];
            }
            // The path starts empty and the root's own name is never added, so a child Body of the
            // root gets the key /Body in both files even if their roots are named differently. The
            // walker is a std::function because it has to call itself.
            for (const json& child : object.value("children", json::array())) meshes(child, path + "/" + child["name"].get<std::string>(), out);
        };
    // The enum's names serve as file names too, so each helicopter type needs both a flight model
    // and a showcase model.
    for (const auto name : platform::EnumNames<HelicopterType>::names) {
        SCOPED_TRACE(std::string(name));
        const json flight = read("Helicopters/" + std::string(name));
        const json showcase = read("Menu/Showcase/" + std::string(name));
        std::map<std::string, json> flightMeshes, showcaseMeshes;
        meshes(flight, "", flightMeshes);
        meshes(showcase, "", showcaseMeshes);
        // Comparing whole maps catches a mesh that is missing, extra, moved or changed. The keys
        // are sorted, so the order of children in a file does not matter.
        EXPECT_EQ(showcaseMeshes, flightMeshes);
        // Looks at the root object alone and returns the fields of the first effects script.
        // Without one it gives a null value, so a script present in just one of the two models
        // makes the comparison fail.
        const auto effects = [](const json& root) {
            for (const json& component : root["components"]) {
                if (component["class"] == "HelicopterVisualEffetsScript") return component["fields"];
            }
            return json();
        };
        EXPECT_EQ(effects(showcase), effects(flight));
    }
}

}  // namespace
