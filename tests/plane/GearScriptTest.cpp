// The fixed-wing display's gear lamp and button, with the shipped panel and aeroplanes.
#include <memory>
#include <string>

#include "../platform/EngineFixture.h"
#include "app/Launch.h"
#include "input/InputManager.h"
#include "plane/GearScript.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Widgets.h"
#include "platform/render/Rendering.h"

namespace {

using Aerolith::GearScript;
using Aerolith::InputManager;
using platform::GameObject;

// Runs the gear panel from its prefab beside aeroplanes from theirs, so the wiring in the content
// is tested along with the script. The panel looks for an aeroplane on a half-second timer and
// settles whether a button is needed. From then on lamp and button meet only in the static
// InputManager::landingGear: the button changes it and the lamp follows it. Tests wait 0.6 seconds
// after a change so that at least one timer tick falls inside.
class GearScriptTest : public testing_support::EngineTest {
protected:
    GearScript* gear = nullptr;
    GameObject* panel = nullptr;

    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Layers::loadFromContent();
        // The types must be registered before the prefab is built, or its components could not be
        // created by class name.
        app::registerTypes();
        InputManager::resetControls();
        auto prefab = platform::Resources::load<platform::Prefab>("UI/GearPanel");
        ASSERT_TRUE(prefab);
        panel = platform::instantiate(*prefab);
        gear = panel->getComponent<GearScript>();
        ASSERT_TRUE(gear);
    }
    void TearDown() override { InputManager::resetControls(); }

    GameObject* fly(const std::string& plane) {
        auto prefab = platform::Resources::load<platform::Prefab>("Planes/" + plane);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has to return one.
        EXPECT_TRUE(prefab) << plane;
        return prefab ? platform::instantiate(*prefab, {0.0f, 500.0f, 0.0f}, platform::math::identity) : nullptr;
    }
    // True only with both button and lamp active, so a false result means that at least one of
    // them is hidden.
    bool shown() const { return gear->gearButton->activeSelf() && gear->gearState->gameObject().activeSelf(); }
    const platform::Sprite* lamp() const { return gear->gearState->sprite().get(); }
};

TEST_F(GearScriptTest, OnAHelicopterTheButtonNeverShowsAndTheLookGoesOn) {
    GameObject* helicopter = GameObject::create("Helicopter");
    helicopter->setTag("Player");
    run(3.0);
    EXPECT_FALSE(gear->hasLandingGearDetected);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(gear->isInvoking("refreshButton")) << "it keeps looking every half second";

    // An aeroplane that comes later is still found.
    platform::destroy(helicopter);
    fly("Piper PA46");
    run(0.6);
    EXPECT_TRUE(gear->hasLandingGearDetected);
    EXPECT_TRUE(shown());
}

TEST_F(GearScriptTest, AFixedGearHidesTheButtonAndStopsLooking) {
    fly("Cessna 182");
    run(0.6);
    // Detected is true for a fixed gear as well: it says the search is over, while gearExists says
    // whether there is a gear to move.
    EXPECT_TRUE(gear->hasLandingGearDetected);
    EXPECT_FALSE(gear->gearExists);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(gear->isInvoking("refreshButton"));
}

TEST_F(GearScriptTest, TheLampFollowsTheGearAndTheButtonMovesIt) {
    fly("Piper PA46");
    run(0.6);
    ASSERT_TRUE(gear->gearExists);
    ASSERT_TRUE(shown());
    EXPECT_EQ(lamp(), gear->greenLight.get()) << "gear down: green";

    gear->gearButton->getComponent<platform::Button>()->press();
    EXPECT_FALSE(InputManager::landingGear) << "the button puts the gear up";
    run(0.6);
    EXPECT_EQ(lamp(), gear->redLight.get());
    EXPECT_FALSE(gear->currentGearState);

    InputManager::landingGear = true;  // as the G key does
    run(0.6);
    EXPECT_EQ(lamp(), gear->greenLight.get());

    // Told the state it shows, it leaves the lamp alone.
    gear->gearState->setSprite(nullptr);
    // The sprite was emptied first so that a write would show. The lamp already stands for a
    // lowered gear, so this call must return without setting green again.
    gear->changeGearTexture(true);
    EXPECT_EQ(lamp(), nullptr);
}

}  // namespace
