#pragma once
// A fresh game per test, as ProgressTest makes one, plus the game flow's own process-wide state
// (game manager, catalogs, services) forgotten, analytics events recorded, and small scenes built
// from text.
#include <string>
#include <string_view>
#include <vector>

#include "../progress/ProgressFixture.h"
#include "game/GameManager.h"
#include "game/SceneLoaderScript.h"
#include "missions/TrainingLevels.h"
#include "missions/Vehicles.h"
#include "platform/content/Content.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "services/AdsSettings.h"
#include "services/Adverts.h"
#include "services/Analytics.h"
#include "services/NativeController.h"
#include "ui/GameMenuController.h"

namespace game_testing {

// The analytics service of a test: keeps every event in order.
class RecordedEvents final : public services::AnalyticsService {
public:
    void sendEvent(std::string_view name) override { names.emplace_back(name); }
    std::vector<std::string> names;
};

class GameTest : public progress_testing::ProgressTest {
protected:
    RecordedEvents events;

    void SetUp() override {
        ProgressTest::SetUp();
        platform::Layers::loadFromContent();
        forgetGameState();
        services::Analytics::use(&events);
    }
    void TearDown() override {
        forgetGameState();
        services::Analytics::use(nullptr);
        ProgressTest::TearDown();
    }

    // Builds a scene from the text of its "objects" list and returns its roots.
    std::vector<platform::GameObject*> buildScene(const std::string& objects) {
        const platform::ContentFile scene = platform::parseContentText(
            R"({"scene": "Test", "objects": )" + objects + "}", "test scene", "Test");
        return platform::buildObjects(scene, nullptr);
    }
    // Replaces every object of the world, as a scene load does.
    void leaveScene() { engine->world().unloadScenes(); }

    void frames(int count, double dt = 0.02) {
        for (int i = 0; i < count; ++i) engine->frame(dt);
    }

private:
    static void forgetGameState() {
        GameManager::resetForTests();
        TrainingLevels::resetInstanceForTests();
        Vehicles::resetInstanceForTests();
        NativeController::resetForNewRun();
        AdsSettings::resetInstanceForTests();
        Aerolith::SceneLoaderScript::async.reset();
        GameMenuController::instance.reset();
    }
};

}  // namespace game_testing
