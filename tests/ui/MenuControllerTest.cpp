// The menu controllers: registration, operations called by name after a delay on game time, the
// back button, and the world controller's restart.
#include "ui/GameMenuController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/EngineFixture.h"
#include "TestPages.h"
#include "app/AppTestSupport.h"
#include "app/Launch.h"
#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "game/SceneLoaderScript.h"
#include "platform/content/Content.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/Input.h"
#include "progress/GameSettings.h"
#include "progress/Registry.h"
#include "ui/MainMenuController.h"
#include "ui/MenuController.h"
#include "ui/WinPageScript.h"

namespace {

using Aerolith::UI::PageEngineScript;
using Aerolith::UI::WinPageScript;
using platform::GameObject;

// Collects what the game writes to the log while it lives.
class LogLines {
public:
    // The listener keeps a pointer to this object, so it must stay where it was built. Each text
    // is copied into a string of its own, because the view it arrives in need not outlast the
    // call.
    LogLines() {
        platform::Log::setQuiet(true);
        platform::Log::setListener([this](platform::LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    // Takes the listener away before `lines` is destroyed, or the next log call would write into a
    // dead vector. Both settings are cleared outright, not put back to what they were, so two of
    // these must not overlap: the end of one would silence the other.
    ~LogLines() {
        platform::Log::setListener({});
        platform::Log::setQuiet(false);
    }
    bool contains(const std::string& part) const {
        for (const std::string& line : lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Passing itself as the template argument gives the probe a registered instance apart from
// GameMenuController's, so making one does not displace the fixture's `menu`. The override only
// counts, which shows how often backButtonHandler decides that a press has happened.
class BackButtonProbe : public Aerolith::UI::Generic::MenuController<BackButtonProbe> {
public:
    int presses = 0;
    void backButtonPressed() override { ++presses; }
};

class MenuControllerTest : public testing_support::EngineTest {
protected:
    PageEngineScript* engine = nullptr;
    GameMenuController* menu = nullptr;

    // Clears the game state that outlives a test before any object is built, so that no page or
    // controller starts from what an earlier test left behind.
    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Layers::loadFromContent();
        app::registerTypes();
        GameManager::resetForTests();
        Registry::clearForTests();
        Aerolith::GameSettings::resetInstanceForTests();
        platform::Input::reset();

        // Canvas (engine) with the flight display up and the win page hidden.
        GameObject* canvas = GameObject::create("Canvas");
        GameObject* hud = GameObject::create("Hud");
        hud->transform().setParent(&canvas->transform(), false);
        hud->addComponent<ui_test::HomeTestPage>();
        GameObject* win = GameObject::create("Win");
        win->transform().setParent(&canvas->transform(), false);
        win->addComponent<WinPageScript>();
        win->setActive(false);
        engine = canvas->addComponent<PageEngineScript>();

        // The object stays inactive while the controller is added and wired, so pageEngine is
        // already set when it becomes active.
        GameObject* controller = GameObject::create("GameMenu");
        controller->setActive(false);
        menu = controller->addComponent<GameMenuController>();
        menu->pageEngine = engine;
        controller->setActive(true);
        frames(1);
    }
    void TearDown() override {
        // The restart test leaves a scene load in `async`, and the win page or a pause can leave
        // the clock stopped. Both are global and would carry over into the next test.
        Aerolith::SceneLoaderScript::async.reset();
        GameManager::resetForTests();
        Registry::clearForTests();
        Aerolith::GameSettings::resetInstanceForTests();
        platform::Input::reset();
        platform::Time::setTimeScale(1.0f);
    }

    // The cast gives null for a page of another type and for no page at all, so false means only
    // that the win page is not the current one.
    bool winShown() const { return dynamic_cast<WinPageScript*>(engine->currentPage()) != nullptr; }
    // The win page stops the clock as the flight is over; back on the display it runs again.
    void backToHud() {
        // The page changes first and the clock is released after it, so game time moves again only
        // once the display is back. A failed assertion here leaves this helper but not the test
        // that called it.
        engine->change<ui_test::HomeTestPage>();
        TimerUtil::release();
        ASSERT_FALSE(winShown());
    }
};

// Delays are checked from both sides: 0.9 s is short of the 1 s asked for, and the next 0.2 s
// brings the total to 1.1 s. The operation is found by its text at run time, so the compiler
// cannot catch a misspelt name.
TEST_F(MenuControllerTest, NamedOperationsRunOnceAfterTheirDelayInGameTime) {
    menu->invokeMethod("openWinMenu", 1.0f);
    run(0.9);
    EXPECT_FALSE(winShown()) << "before its second is up";
    run(0.2);
    EXPECT_TRUE(winShown());

    // Paused, the delay does not run down; released, it runs its full second.
    backToHud();
    menu->invokeMethod("openWinMenu", 1.0f);
    TimerUtil::pause();
    run(3.0);
    EXPECT_FALSE(winShown()) << "the delay ran while the game was paused";
    TimerUtil::release();
    run(0.9);
    EXPECT_FALSE(winShown());
    run(0.2);
    EXPECT_TRUE(winShown());

    // Several requests may be pending; each runs once.
    backToHud();
    // The win page stops the clock when the first request fires, at about 1 s. That leaves about 1
    // s of the second request's delay, which the run after backToHud uses up. The last 2 s would
    // show either request firing again.
    menu->invokeMethod("openWinMenu", 1.0f);
    menu->invokeMethod("openWinMenu", 2.0f);
    run(1.1);
    EXPECT_TRUE(winShown()) << "the first request";
    backToHud();
    run(1.0);
    EXPECT_TRUE(winShown()) << "the second request";
    backToHud();
    run(2.0);
    EXPECT_FALSE(winShown()) << "a request ran twice";

    // A name the controller does not have calls nothing, and says so.
    LogLines log;
    menu->invokeMethod("openNoSuchMenu", 0.0f);
    run(0.1);
    EXPECT_FALSE(winShown());
    EXPECT_TRUE(log.contains("openNoSuchMenu"));
}

// Registration happens within addComponent, as no frame runs before the checks. When the newest
// controller is destroyed, `instance` becomes empty and does not fall back to `menu`, though that
// one is still alive and can be called directly.
TEST_F(MenuControllerTest, EachControllerClassRegistersItsNewestInstance) {
    EXPECT_EQ(GameMenuController::instance.get(), menu);
    GameObject* second = GameObject::create("GameMenu2");
    auto* newer = second->addComponent<GameMenuController>();
    EXPECT_EQ(GameMenuController::instance.get(), newer) << "a later controller replaces the earlier";
    auto* mainMenu = GameObject::create("MainMenu")->addComponent<MainMenuController>();
    EXPECT_EQ(MainMenuController::instance.get(), mainMenu);
    EXPECT_EQ(GameMenuController::instance.get(), newer) << "one instance per controller class";
    platform::destroy(second);
    frames(1);
    EXPECT_FALSE(GameMenuController::instance) << "a controller that is gone is not handed out";

    LogLines log;
    menu->backButtonPressed();
    EXPECT_TRUE(log.contains("back button pressed"));
}

// No frame runs here, so the direct calls are the only ones counted. endFrame ends the moment of
// going down but leaves Escape held, which is why the third call adds nothing.
TEST_F(MenuControllerTest, BackButtonHandlerHearsTheKeyGoingDownOnly) {
    auto* probe = GameObject::create("Probe")->addComponent<BackButtonProbe>();
    probe->backButtonHandler();
    EXPECT_EQ(probe->presses, 0);
    platform::Input::setKey(platform::Key::Escape, true);
    probe->backButtonHandler();
    EXPECT_EQ(probe->presses, 1);
    platform::Input::endFrame();
    probe->backButtonHandler();
    EXPECT_EQ(probe->presses, 1) << "held down is not pressed again";
}

TEST_F(MenuControllerTest, RestartLoadsTheGameSceneAndReportsModeAndVehicle) {
    // Declared ahead of the trace so that it is destroyed after it: the file is closed before its
    // folder goes.
    app_test::TempDir dir;
    const auto file = dir / "trace.jsonl";
    platform::Trace trace(file);
    platform::Trace::use(&trace);
    GameManager::instance().gameMode = GameMode::Free;
    Registry::setSelectedVehicle("Devezorad");
    menu->onRestartGame();
    // The global trace pointer is cleared before the local trace ends, and the flush puts the
    // records on disk before the file is read back.
    platform::Trace::use(nullptr);
    trace.flush();

    EXPECT_TRUE(Aerolith::SceneLoaderScript::async) << "the loading page follows the load through async";
    std::vector<std::string> events;
    for (const auto& record : app_test::ofType(app_test::readTrace(file), "event")) events.push_back(record["name"].get<std::string>());
    // The name is built from the mode and vehicle set above, Free and Devezorad. Comparing the
    // whole list also rules out a second event.
    EXPECT_EQ(events, (std::vector<std::string>{"restart_Free_Devezorad"}));
}

}  // namespace
