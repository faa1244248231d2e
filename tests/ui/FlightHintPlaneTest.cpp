// An aeroplane's first flight is taught its own controls, apart from the helicopter's lesson.
#include <gtest/gtest.h>

#include "../game/GameFixture.h"
#include "common/StoredKeys.h"
#include "platform/core/Transform.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/FlightHintScript.h"

namespace {

using Aerolith::UI::FlightHintScript;
using platform::GameObject;

class FlightHintPlaneTest : public game_testing::GameTest {
protected:
    platform::Text* line = nullptr;
    GameObject* plane = nullptr;

    void SetUp() override {
        GameTest::SetUp();
        platform::Input::reset();
        // The helicopter's lesson was given long ago: the aeroplane's is still to come.
        platform::PlayerPrefs::setInt(StoredKeys::controlsHintShown, 1);
        buildScene(R"([
            {"name": "Hint", "components": [{"class": "Text"}, {"class": "FlightHintScript"}]},
            {"name": "Plane", "position": [0, 1.2, 0]}])");
        line = GameObject::find("Hint")->getComponent<platform::Text>();
        plane = GameObject::find("Plane");
    }
    void TearDown() override {
        platform::Input::reset();
        GameTest::TearDown();
    }
};

TEST_F(FlightHintPlaneTest, TakeOffThenSteeringOnceAndOnlyWhenTheAeroplaneIsThere) {
    frames(2);
    EXPECT_EQ(line->text(), "") << "no lesson before there is an aircraft to fly";
    GameManager::instance().currentVehicleTransform = &plane->transform();
    frames(1);
    EXPECT_EQ(line->text(), FlightHintScript::planeTakeoffLine(FlightHintScript::Device::Keyboard));

    // Rolling down the runway is not flying; 5 m above the lowest it stood is.
    plane->transform().setPosition({0.0f, 0.4f, 80.0f});
    frames(1);
    plane->transform().setPosition({0.0f, 5.2f, 160.0f});
    frames(1);
    EXPECT_EQ(line->text(), FlightHintScript::planeTakeoffLine(FlightHintScript::Device::Keyboard));
    EXPECT_EQ(platform::PlayerPrefs::getInt(StoredKeys::planeControlsHintShown, 0), 0);
    plane->transform().setPosition({0.0f, 5.6f, 200.0f});
    frames(1);
    EXPECT_EQ(line->text(), FlightHintScript::planeSteeringLine(FlightHintScript::Device::Keyboard));
    EXPECT_EQ(platform::PlayerPrefs::getInt(StoredKeys::planeControlsHintShown, 0), 1);
    frames(450);
    EXPECT_FALSE(GameObject::find("Hint")) << "gone after its seconds";

    // The next flight of an aeroplane is not taught again.
    leaveScene();
    buildScene(R"([
        {"name": "Hint", "components": [{"class": "Text"}, {"class": "FlightHintScript"}]},
        {"name": "Plane", "position": [0, 1.2, 0]}])");
    GameManager::instance().currentVehicleTransform = &GameObject::find("Plane")->transform();
    frames(3);
    EXPECT_FALSE(GameObject::find("Hint"));
}

}  // namespace
