// The pages that end or interrupt a flight: they stop the clock when shown, and their buttons,
// bound by object name, reach their operations.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../platform/EngineFixture.h"
#include "TestPages.h"
#include "app/Launch.h"
#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "game/SceneLoaderScript.h"
#include "platform/content/Content.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Widgets.h"
#include "progress/GameSettings.h"
#include "progress/Registry.h"
#include "ui/DeathPageScript.h"
#include "ui/LoadingPageScript.h"
#include "ui/PausePageScript.h"

namespace {

using Aerolith::UI::DeathPageScript;
using Aerolith::UI::LoadingPageScript;
using Aerolith::UI::PageEngineScript;
using Aerolith::UI::PausePageScript;
using platform::GameObject;

// Drives a real page engine over a canvas built in code. Set-up hangs a home page, the death,
// pause and loading pages and their named buttons under one canvas; a test then has the engine
// change page, or presses a button by its path, and looks at the clock, the current page and the
// pending scene load. The clock, the load, the game manager, the registry and the settings outlive
// a test, so set-up and tear-down reset them between tests.
class FlightPagesTest : public testing_support::EngineTest {
protected:
    PageEngineScript* engine = nullptr;
    GameObject* canvas = nullptr;

    void SetUp() override {
        platform::Log::setQuiet(true);
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Layers::loadFromContent();
        app::registerTypes();
        GameManager::resetForTests();
        Registry::clearForTests();
        Aerolith::GameSettings::resetInstanceForTests();

        canvas = GameObject::create("Canvas");
        page("Hud")->addComponent<ui_test::HomeTestPage>();
        addPage<DeathPageScript>("DeathPage", {"Retry", "Menu"});
        addPage<PausePageScript>("PausePage", {"Continue", "Menu"});
        page("LoadingPage")->addComponent<LoadingPageScript>();
        for (const char* hidden : {"DeathPage", "PausePage", "LoadingPage"}) {
            GameObject::find(std::string("Canvas/") + hidden)->setActive(false);
        }
        // The engine goes on last, when its pages are parented and three of them hidden, so it
        // never meets a half-built canvas.
        engine = canvas->addComponent<PageEngineScript>();
        frames(1);
    }
    void TearDown() override {
        // The pending load is static: left set by a menu press, it would still be there for the
        // next test.
        Aerolith::SceneLoaderScript::async.reset();
        GameManager::resetForTests();
        Registry::clearForTests();
        Aerolith::GameSettings::resetInstanceForTests();
        // Opening a death or pause page leaves the time scale at 0, which would carry over into
        // later tests.
        platform::Time::setTimeScale(1.0f);
        platform::Log::setQuiet(false);
    }

    GameObject* page(const std::string& name) {
        GameObject* object = GameObject::create(name);
        object->transform().setParent(&canvas->transform(), false);
        return object;
    }
    template <class Page>
    void addPage(const std::string& name, std::initializer_list<const char*> buttons) {
        GameObject* object = page(name);
        // The page script goes on before its buttons exist, so its lookup by name can only succeed
        // if it runs after they are parented.
        object->addComponent<Page>();
        for (const char* button : buttons) {
            GameObject* child = GameObject::create(button);
            child->transform().setParent(&object->transform(), false);
            child->addComponent<platform::Button>();
        }
    }
    void press(const std::string& path) { GameObject::find(path)->getComponent<platform::Button>()->press(); }
};

TEST_F(FlightPagesTest, ShowingADeathOrPausePageStopsTheClock) {
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"death", [&] { engine->change<DeathPageScript>(); }},
        {"pause", [&] { engine->change<PausePageScript>(); }},
    };
    for (const auto& [name, open] : cases) {
        SCOPED_TRACE(name);
        // Without the release, the pause case would pass on the stop left by the death case.
        TimerUtil::release();
        open();
        EXPECT_TRUE(TimerUtil::paused());
        EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    }
}

// The buttons are found by name under the page, so a renamed or unbound button shows here.
TEST_F(FlightPagesTest, MenuButtonsStartASceneLoadBehindTheLoadingPage) {
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"Canvas/DeathPage/Menu", [&] { engine->change<DeathPageScript>(); }},
        {"Canvas/DeathPage/Retry", [&] { engine->change<DeathPageScript>(); }},
        {"Canvas/PausePage/Menu", [&] { engine->change<PausePageScript>(); }},
    };
    for (const auto& [button, open] : cases) {
        SCOPED_TRACE(button);
        // Cleared for each button, so that a load started by the previous one cannot satisfy the
        // last check.
        Aerolith::SceneLoaderScript::async.reset();
        open();
        press(button);
        // The cast gives null for a page of another type, so this fails if the button left its own
        // page open.
        EXPECT_NE(dynamic_cast<LoadingPageScript*>(engine->currentPage()), nullptr);
        EXPECT_TRUE(Aerolith::SceneLoaderScript::async) << "no scene load started";
    }
}

}  // namespace
