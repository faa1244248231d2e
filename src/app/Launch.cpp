#include "app/Launch.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <random>
#include <variant>
#include <vector>

#include "app/AutomationScript.h"
#include "app/HeadlessDriver.h"
#include "app/WindowedDriver.h"
#include "audio/AudioGameTypes.h"
#include "audio/SoundEffects.h"
#include "contracts/ContractsTypes.h"
#include "levels/LevelsTypes.h"
#include "game/GameManager.h"
#include "game/GameTypes.h"
#include "helicopter/HelicopterTypes.h"
#include "input/InputTypes.h"
#include "navigation/NavigationTypes.h"
#include "plane/PlaneSpawn.h"
#include "plane/PlaneTypes.h"
#include "helicopter/SelectedVehicleLoaderScript.h"
#include "progress/Registry.h"
#include "plane/PlanePartsTypes.h"
#include "radar/RadarTypes.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/SceneManager.h"
#include "platform/content/Tags.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/gui/Layout.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/render/QualitySettings.h"
#include "platform/window/Window.h"
#include "progress/GameSettings.h"
#include "progress/PerformanceUtilScript.h"
#include "progress/ProgressTypes.h"
#include "services/DiagnosticsDisplay.h"
#include "services/LocalServices.h"
#include "services/ServicesTypes.h"
#include "ui/UiTypes.h"
#include "world/ObjectLoader.h"
#include "world/WorldTypes.h"

namespace app {
namespace {

template <class F>
class OnExit {
public:
    explicit OnExit(F f) : f_(std::move(f)) {}
    ~OnExit() { f_(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F f_;
};

std::string_view levelName(platform::LogLevel level) {
    switch (level) {
        case platform::LogLevel::Info: return "info";
        case platform::LogLevel::Warning: return "warning";
        case platform::LogLevel::Error: return "error";
    }
    return "info";
}

platform::TraceValue traceValue(const platform::PrefValue& value) {
    return std::visit([](const auto& v) { return platform::TraceValue(v); }, value);
}

std::string sceneNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(platform::contentRoot() / "Scenes", error)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined.empty() ? "none" : joined;
}

void printError(const std::string& text) { std::cerr << "aerolith: " << text << std::endl; }

// The engine starts on its own preset; the player's choice is kept in the store and has to be
// applied again at every launch, before the first scene is drawn.
void applyStoredQuality() {
    Aerolith::GameSettings& settings = Aerolith::GameSettings::instance();
    const Quality quality = settings.currentQuality();
    settings.setQuality(quality);
    platform::Log::info("graphics quality " + std::string(platform::enumName(quality)));
}

// Every helicopter of the fleet and every island: without any one of them a player meets an
// empty pad or a missing island somewhere in the game, so a copy that lacks one is broken and
// says so before a window opens. Only content that holds the game's world is checked (a test's
// own small content has none of it).
std::string missingEssentials() {
    std::error_code error;
    if (!std::filesystem::exists(platform::sceneFile("World New"), error)) return {};
    std::vector<std::string> paths;
    for (std::string_view name : platform::EnumNames<HelicopterType>::names) paths.push_back("Helicopters/" + std::string(name));
    for (std::string_view name : platform::EnumNames<Islands>::names) paths.push_back("Islands/" + std::string(name));
    std::string missing;
    for (const std::string& path : paths) {
        if (!std::filesystem::is_regular_file(platform::resourceFile(path), error))
            missing += (missing.empty() ? "" : ", ") + platform::resourceFile(path).string();
    }
    if (missing.empty()) return {};
    return "the installation is broken: missing " + missing;
}


// A level's aeroplane stands on a runway of its island's streamed scenery, which the streaming's
// first look (made before the level's start was switched on) may not have brought in: bring in
// every island the start lies on before the aeroplane is put there.
platform::GameObject* spawnLevelPlane(std::string_view vehicleName, const platform::Vector3& position,
                                      const platform::Quaternion& rotation) {
    std::vector<ObjectLoader*> loaders;
    platform::findObjectsOfType(loaders);
    for (ObjectLoader* loader : loaders) {
        if (loader->loadedObject || !loader->isActiveAndEnabled()) continue;
        if (ObjectLoader::calculateDistance(position, loader->ownPosition) < loader->objectRadius) loader->loadObject();
    }
    return Aerolith::spawnPlane(vehicleName, position, rotation);
}

}  // namespace

void registerTypes() {
    platform::registerPlatformTypes();
    // The game's own classes; each subsystem adds its registration here as it arrives.
    registerInputTypes();
    registerProgressTypes();
    registerHelicopterTypes();
    registerAudioGameTypes();
    registerGameTypes();
    registerServicesTypes();
    registerNavigationTypes();
    registerRadarTypes();
    registerUiTypes();
    registerWorldTypes();
    registerContractsTypes();
    registerLevelsTypes();
    registerPlaneTypes();
    registerPlanePartsTypes();
    // A level's aeroplane is made by the plane room, which sits above the world's vehicle loader.
    SelectedVehicleLoaderScript::levelPlaneSpawner = spawnLevelPlane;
}

int runGame(const LaunchOptions& options) {
    using namespace platform;

    clearBrokenInstallation();
    const std::filesystem::path previousContent = contentRoot();
    OnExit restoreContent([&] { setContentRoot(previousContent); });
    if (!options.content.empty()) setContentRoot(options.content);

    if (!SceneManager::sceneExists(options.scene)) {
        printError("--scene: no scene \"" + options.scene + "\" in " + (contentRoot() / "Scenes").string() +
                   " (scenes: " + sceneNames() + ")");
        return kExitUsage;
    }

    if (!options.vehicle.empty() && !Aerolith::planeExists(options.vehicle)) {
        printError("--vehicle: no aeroplane \"" + options.vehicle + "\" (" +
                   platform::resourceFile(Aerolith::planeResourcePath(options.vehicle)).string() + " is missing)");
        return kExitUsage;
    }

    if (const std::string missing = missingEssentials(); !missing.empty()) {
        printError(missing);
        return kExitCannotStart;
    }

    std::optional<AutomationScript> script;
    if (!options.script.empty()) {
        try {
            script = AutomationScript::load(options.script);
        } catch (const ScriptError& e) {
            printError(e.what());
            return kExitUsage;
        }
    }

    std::unique_ptr<Trace> trace;
    if (!options.trace.empty()) {
        try {
            trace = std::make_unique<Trace>(options.trace);
        } catch (const std::runtime_error& e) {
            printError(std::string("--trace: ") + e.what());
            return kExitUsage;
        }
        Trace::use(trace.get());
        Log::setListener([](LogLevel level, std::string_view text) {
            Trace::record("log", {{"level", levelName(level)}, {"text", text}});
        });
    }
    // The listener goes before the trace does (declared after it, so destroyed first).
    OnExit detachLog([&] {
        if (trace) {
            Log::setListener({});
            Trace::use(nullptr);
        }
    });

    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    Random::seedAll(seed);
    if (trace) {
        Trace::record("start", {{"seed", seed},
                                {"clock", options.clock ? formatDateTime(*options.clock) : std::string("system")},
                                {"scene", options.scene},
                                {"frameDt", options.frameSeconds}});
    }
    if (!options.seed) Log::info("random seed " + std::to_string(seed) + " (pass --seed to repeat this run)");

    const bool simulatedBefore = WallClock::isSimulated();
    if (options.clock) WallClock::startAt(*options.clock);
    OnExit restoreClock([&] {
        if (options.clock && !simulatedBefore) WallClock::useSystemClock();
    });

    try {
        Layers::loadFromContent();
    } catch (const ContentError& e) {
        Log::error(e.what());
        return kExitCannotStart;
    }
    registerTypes();

    const std::filesystem::path prefsPath = options.prefs.empty() ? defaultPreferencesPath() : options.prefs;
    std::unique_ptr<PreferencesStore> store;
    try {
        store = std::make_unique<PreferencesStore>(prefsPath);
    } catch (const std::runtime_error& e) {
        printError(std::string(options.prefs.empty() ? "" : "--prefs: ") + e.what());
        return options.prefs.empty() ? kExitCannotStart : kExitUsage;
    }
    if (trace) {
        store->setWriteListener([](std::string_view key, const PrefValue& value) {
            Trace::record("pref", {{"key", key}, {"value", traceValue(value)}});
        });
    }
    PlayerPrefs::use(store.get());
    OnExit detachStore([&] { PlayerPrefs::use(nullptr); });

    DiagnosticsDisplay::forced = options.showFps;
    OnExit hideDiagnostics([] { DiagnosticsDisplay::forced = false; });
    if (options.mode) {
        GameManager::instance().gameMode = *options.mode;
        Log::info("game mode " + std::string(enumName(*options.mode)));
        if (options.level) {
            GameManager::instance().chooseLevel(*options.mode, options.level);
            Log::info("level \"" + options.level->name + "\"");
        }
    }
    // An aeroplane instead of the helicopter: the world's vehicle loader hands the spawn over.
    OnExit forgetVehicle([] { SelectedVehicleLoaderScript::vehicleSpawner = nullptr; });
    if (!options.vehicle.empty()) {
        const std::string name = options.vehicle.substr(0, 7) == "Planes/" ? options.vehicle.substr(7) : options.vehicle;
        Registry::setSelectedVehicle(name);
        SelectedVehicleLoaderScript::vehicleSpawner = [name] { return Aerolith::spawnPlaneAtStart(name); };
        Log::info("flying the aeroplane " + name);
    }
    // Analytics are written beside the preferences file; the services outlive the engine.
    services::LocalServices localServices(prefsPath.parent_path());

    Input::reset();
    OnExit releaseInput([] { Input::reset(); });

    // Declared before the engine and the driver, so it closes after both: the driver's renderer
    // frees its GPU objects in the window's GL context.
    std::unique_ptr<Window> window;
    if (!options.headless) {
        std::string whyNot;
        window = Window::open({options.windowWidth, options.windowHeight, options.fullscreen,
                               QualitySettings::antiAliasing(), false, "Aerolith"},
                              whyNot);
        if (!window) Log::info("no window: " + whyNot + "; running headless");
    }

    // A headless run opens no sound device unless asked to record one: the audio layer is
    // harmless without a device, and a device's mixer runs on the wall clock, which nothing in
    // a reproducible run may depend on. A windowed run plays to the speakers (or the file).
    const bool withSound = window || !options.audioOut.empty();
    if (withSound) Audio::init({false, options.audioOut.string()});
    OnExit closeAudio([&] {
        if (withSound) Audio::shutdown();
    });

    // The store outlives the engine: components may still save while they are destroyed.
    Engine engine;
    engine.resources().setWaitForBackgroundWork(true);
    if (trace) SceneManager::setActivatedListener([](const std::string& name) { Trace::record("scene", {{"name", name}}); });
    applyStoredQuality();
    // The first scene's music starts the moment its object wakes, before any scene's settings
    // would be applied: the mixer must hold the player's levels before it plays a sample.
    Aerolith::SoundEffects::applySettings();
    try {
        engine.scenes().activateNow(options.scene);
    } catch (const ContentError& e) {
        Log::error(e.what());
        if (trace) trace->flush();
        return kExitCannotStart;
    }

    StopReason stop = StopReason::ApplicationQuit;
    if (window) {
        WindowedSettings settings{options.maxSeconds, true, std::nullopt};
        if (options.fixedFrames) {
            settings.fixedFrame = options.frameSeconds;
            // A fixed-step run is a replay: waiting out each frame's length would only make a
            // scripted flight of minutes take minutes. A recording still needs the real pace.
            settings.pace = !options.audioOut.empty();
        }
        WindowedDriver driver(engine, *window, settings, script ? &*script : nullptr);
        stop = driver.run();
    } else {
        HeadlessDriver driver(engine, {options.frameSeconds, options.maxSeconds, !options.audioOut.empty()},
                              script ? &*script : nullptr);
        stop = driver.run();
    }
    if (trace && !trace->flush()) Log::warning("the trace file " + trace->path().string() + " could not be written in full");
    if (!brokenInstallation().empty()) {
        printError(brokenInstallation());
        return kExitCannotStart;
    }
    return stop == StopReason::PilotFailed ? kExitPilotFailed : kExitOk;
}

}  // namespace app
