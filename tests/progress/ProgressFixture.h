#pragma once
// A fresh game per test: a new engine, an empty preferences store in a temporary folder, the
// shipped content, and none of the process-wide state a previous test left behind.
// restartGame() is what the next launch sees: the same store file, nothing else kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/Launch.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/render/QualitySettings.h"
#include "progress/GameSettings.h"
#include "progress/GameplayData.h"
#include "progress/PerformanceUtilScript.h"
#include "progress/PlayerModel.h"
#include "progress/ProgressTypes.h"
#include "progress/QualityManager.h"
#include "progress/Registry.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace progress_testing {

namespace fs = std::filesystem;

using testing_support::TempDir;

using testing_support::LogCapture;

class ProgressTest : public ::testing::Test {
protected:
    TempDir dir;
    std::optional<platform::Engine> engine;
    std::unique_ptr<platform::PreferencesStore> store;
    fs::path previousRoot = platform::contentRoot();

    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        app::registerTypes();
        forgetProcessState();
        engine.emplace();
        openStore();
    }
    void TearDown() override {
        forgetProcessState();
        store.reset();
        engine.reset();
        platform::setContentRoot(previousRoot);
    }

    void restartGame() {
        forgetProcessState();
        store.reset();
        engine.reset();
        engine.emplace();
        openStore();
    }

    // Writes a content file under a temporary content root (resource path without ".json").
    fs::path writeContent(const std::string& resourcePath, const std::string& text) {
        const fs::path file = dir.path() / "content" / (resourcePath + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return dir.path() / "content";
    }

    bool stored(std::string_view key) const { return platform::PlayerPrefs::hasKey(key); }

private:
    void openStore() {
        store = std::make_unique<platform::PreferencesStore>(dir.path() / "prefs.sqlite3");
        platform::PlayerPrefs::use(store.get());
    }
    static void forgetProcessState() {
        PlayerModel::resetInstanceForTests();
        Aerolith::GameSettings::resetInstanceForTests();
        GameplayData::resetInstanceForTests();
        QualityManager::resetForTests();
        PerformanceUtilScript::resetForTests();
        platform::QualitySettings::resetForTests();
        Registry::clearForTests();
    }
};

}  // namespace progress_testing
