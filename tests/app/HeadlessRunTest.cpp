// Whole runs: the launch, the headless loop, the script and the trace together.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/Launch.h"
#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/gui/Widgets.h"
#include "platform/prefs/PlayerPrefs.h"
#include "support/WindowedRun.h"

using namespace platform;
using app_test::ofType;
using app_test::TempDir;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

// Stands in for a settings page of the game: saves what the widgets say, records an event and
// adds the volume to every trace sample, as game code will.
class SettingsPanel : public Component, public TraceSampleSource {
public:
    // These references are not set in code here. They are tied to field names in reflect, and
    // awake uses them without a check, so the scene has to fill in all four.
    Ref<Toggle> sound;
    Ref<Slider> volume;
    Ref<Button> play;
    Ref<Button> quit;

    void awake() override {
        // The listeners capture nothing, so they do not depend on the panel staying alive.
        sound->onValueChanged.addListener([](bool on) {
            PlayerPrefs::setInt("sound", on ? 1 : 0);
            Trace::record("event", {{"name", "sound"}, {"on", on}});
        });
        volume->onValueChanged.addListener([](float v) { PlayerPrefs::setFloat("volume", v); });
        play->onClick.addListener([] { PlayerPrefs::setString("last", "play"); });
        quit->onClick.addListener([] { Application::quit(); });
    }
    // Registered while enabled and removed in onDisable. The two must stay paired, or the trace
    // would go on calling a panel that is no longer active.
    void onEnable() override { Trace::addSampleSource(*this); }
    void onDisable() override { Trace::removeSampleSource(*this); }
    // Reads the slider at the moment of the sample, so a change by the script shows in the next
    // sample without any extra bookkeeping.
    void addSampleFields(TraceRecord& sample) override { sample.add("volume", volume->value()); }

    static void reflect(ClassBuilder<SettingsPanel>& b) {
        b.field("sound", &SettingsPanel::sound);
        b.field("volume", &SettingsPanel::volume);
        b.field("play", &SettingsPanel::play);
        b.field("quit", &SettingsPanel::quit);
    }
};

class HeadlessRun : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        // The type has to be registered before a run loads the Board scene, which uses the panel
        // by its type name.
        TypeRegistry::add<SettingsPanel>();
        Log::setQuiet(true);
    }
    void TearDown() override { Log::setQuiet(false); }

    // Options for a repeatable run: fixed seed, clock and scene, with all output in the test's own
    // folder. The frame length stays at its default of 1/45 s, which the frame numbers in these
    // tests rely on. Callers add a script or a time limit.
    app::LaunchOptions boardRun(const std::string& traceName) {
        app::LaunchOptions o;
        o.headless = true;
        o.content = AEROLITH_TEST_DIR "/app/content";
        o.scene = "Board";
        o.seed = 7;
        o.clock = parseDateTime("2026-06-01T10:30:00");
        o.prefs = dir / "prefs.sqlite3";
        o.trace = dir / traceName;
        return o;
    }

    // The run starts from the same stored settings every time: none.
    int run(const app::LaunchOptions& options) {
        std::filesystem::remove(options.prefs);
        // SQLite may keep recent writes in these side files next to the database, so removing the
        // main file alone could leave old state behind. Removing a file that is not there is no
        // error.
        std::filesystem::remove(options.prefs.string() + "-wal");
        std::filesystem::remove(options.prefs.string() + "-shm");
        // Runs inside the test process, which is why the type registered in SetUp and the quiet
        // log apply to it.
        return app::runGame(options);
    }

    // The one record of `type` whose `key` is `value`.
    static nlohmann::json find(const std::vector<nlohmann::json>& records, const std::string& type,
                               const std::string& key, const nlohmann::json& value) {
        nlohmann::json found;
        for (const auto& r : ofType(records, type)) {
            // A record without the key yields null here and so does not match, instead of
            // throwing.
            if (r.value(key, nlohmann::json()) == value) {
                EXPECT_TRUE(found.is_null()) << "two " << type << " records with " << key << " " << value;
                found = r;
            }
        }
        // With no match the caller gets a null value after this failure, and with two matches the
        // later one.
        EXPECT_FALSE(found.is_null()) << "no " << type << " record with " << key << " " << value;
        return found;
    }
};

TEST_F(HeadlessRun, SettingsScenarioTrace) {
    auto options = boardRun("trace.jsonl");
    options.script = AEROLITH_TEST_DIR "/scenarios/settings.txt";
    ASSERT_EQ(run(options), 0);
    const auto records = app_test::readTrace(options.trace);
    ASSERT_FALSE(records.empty());

    // Every record: t is unscaled time, here frame / 45.
    for (const auto& r : records) {
        ASSERT_TRUE(r.contains("t") && r.contains("frame") && r.contains("type")) << r;
        // The 1e-6 leaves room for rounding in the written time; a slip of one whole frame would
        // be about 0.022 s.
        EXPECT_NEAR(r["t"].get<double>(), r["frame"].get<int>() / 45.0, 1e-6) << r;
    }
    const auto scene = find(records, "scene", "name", "Board");
    EXPECT_EQ(scene["frame"], 0);

    // wait 0.5 at 1/45 s is 22.5 frames, rounded up; wait 0.3 adds 13.5 → 14; wait 1 adds 45.
    const auto sound = find(records, "pref", "key", "sound");
    EXPECT_EQ(sound["frame"], 23);
    // The type is checked apart from the value because the JSON library treats 1 and 1.0 as equal.
    // An int preference written as a float would pass the comparison below.
    EXPECT_TRUE(sound["value"].is_number_integer()) << sound;
    EXPECT_EQ(sound["value"], 1);
    const auto event = find(records, "event", "name", "sound");
    EXPECT_EQ(event["frame"], 23);
    EXPECT_EQ(event["on"], true);

    const auto volume = find(records, "pref", "key", "volume");
    EXPECT_EQ(volume["frame"], 37);
    EXPECT_TRUE(volume["value"].is_number_float()) << volume;
    EXPECT_DOUBLE_EQ(volume["value"].get<double>(), 0.75);

    const auto last = find(records, "pref", "key", "last");
    EXPECT_EQ(last["frame"], 37);
    EXPECT_EQ(last["value"], "play");
    for (const auto& pref : ofType(records, "pref"))
        EXPECT_THAT((std::vector<std::string>{"sound", "volume", "last"}), ::testing::Contains(pref["key"].get<std::string>()))
            << "only the widgets the script reached may save: " << pref;
    // Acting on a widget that is not interactable does not end the run. It has to leave a warning
    // in the trace, and this flag makes sure that such a record was seen at all.
    bool lockedLogged = false;
    for (const auto& r : ofType(records, "log")) {
        const std::string text = r["text"];
        if (text.find("Canvas/Locked") != std::string::npos) {
            lockedLogged = true;
            EXPECT_THAT(text, HasSubstr("not interactable"));
            EXPECT_EQ(r["level"], "warning");
        }
    }
    EXPECT_TRUE(lockedLogged);

    const auto quit = find(records, "quit", "reason", "script");
    // The waits add up to this frame: 23 + 14 + 45 = 82. Each wait is rounded up by itself;
    // rounding the total of 1.8 s would give 81.
    EXPECT_EQ(quit["frame"], 82);
    EXPECT_EQ(records.back(), quit) << "nothing is recorded after the quit";

    // A sample on the first frame at or past each quarter second, with the game's own field.
    std::vector<int> expectedFrames, sampleFrames;
    // A quarter second is 11.25 frames, so the samples fall on frames 12, 23, 34, 45, 57, 68 and
    // 79. The next would be frame 90, after the quit.
    for (int k = 1; std::ceil(0.25 * k * 45.0) <= 82; ++k) expectedFrames.push_back(static_cast<int>(std::ceil(0.25 * k * 45.0)));
    for (const auto& s : ofType(records, "sample")) {
        sampleFrames.push_back(s["frame"]);
        EXPECT_DOUBLE_EQ(s["timescale"].get<double>(), 1.0);
        // The slider moves on frame 37, between the samples at 34 and 45, so the first three
        // samples show 0.5 and the others 0.75.
        EXPECT_DOUBLE_EQ(s["volume"].get<double>(), s["frame"].get<int>() > 37 ? 0.75 : 0.5) << s;
    }
    EXPECT_EQ(sampleFrames, expectedFrames);
}

TEST_F(HeadlessRun, SameInputsGiveTheSameTrace) {
    auto first = boardRun("first.jsonl");
    first.script = AEROLITH_TEST_DIR "/scenarios/settings.txt";
    // A copy, so the two runs differ in nothing but the trace path. The run helper also clears the
    // stored settings before each.
    auto second = first;
    second.trace = dir / "second.jsonl";
    ASSERT_EQ(run(first), 0);
    ASSERT_EQ(run(second), 0);
    const std::string a = app_test::readFile(first.trace), b = app_test::readFile(second.trace);
    // Two empty files would be equal as well, so the comparison alone would prove little.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(HeadlessRun, StopsForTheRightReasonOnTheRightFrame) {
    struct Case {
        std::string script;  // empty: no script
        std::optional<double> maxSeconds;
        std::string reason;
        int frame;
    };
    // At 45 frames a second, a limit of 0.5 s is 22.5 frames and stops on frame 23, and 0.25 s
    // stops on frame 12. With a limit set, the end of the script does not end the run: "wait 1"
    // with 2 seconds goes on to frame 90. A script without a wait ends on frame 0.
    const Case cases[] = {
        {"wait 1\nquit\nwait 1\n", {}, "script", 45},
        {"wait 1\n", {}, "end of script", 45},
        {"key down W\n", {}, "end of script", 0},
        {"wait 1\n", 2.0, "max seconds", 90},
        {"wait 5\nquit\n", 0.5, "max seconds", 23},
        {"", 0.25, "max seconds", 12},
        {"click Canvas/Quit\nwait 10\n", {}, "application", 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The index gives each case its own trace and script file, so no case can read what
        // another one left.
        auto options = boardRun("stop" + std::to_string(index) + ".jsonl");
        if (!c.script.empty()) {
            options.script = dir / ("stop" + std::to_string(index) + ".txt");
            app_test::writeFile(options.script, c.script);
        }
        options.maxSeconds = c.maxSeconds;
        ++index;
        ASSERT_EQ(run(options), 0) << c.script;
        const auto records = app_test::readTrace(options.trace);
        ASSERT_FALSE(records.empty());
        // The quit record has to be the last, whichever of the causes ended the run.
        EXPECT_EQ(records.back()["type"], "quit") << c.script;
        EXPECT_EQ(records.back()["reason"], c.reason) << c.script;
        EXPECT_EQ(records.back()["frame"], c.frame) << c.script;
    }
}

// Two valid lines come before the bad one. That neither preferences nor trace exist afterwards
// shows that the whole script is read before the game opens any of them, and not line by line
// during the run.
TEST_F(HeadlessRun, BadScriptStopsBeforeAnythingRuns) {
    auto options = boardRun("bad.jsonl");
    options.script = dir / "bad.txt";
    app_test::writeFile(options.script, "wait 1\nclick Canvas/Play Button\nstick cyclic 2 0\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run(options), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    // The line number follows the path as the options gave it, so the message leads straight to
    // the stick line, whose X of 2 is above 1.
    EXPECT_THAT(err, HasSubstr(options.script.string() + ":3: "));
    EXPECT_FALSE(std::filesystem::exists(options.prefs));
    EXPECT_FALSE(std::filesystem::exists(options.trace));
}

// A --prefs that names a folder is a slip on the command line, not a file to replace.
TEST_F(HeadlessRun, PrefsNamingAFolderIsRefusedAndLeftAlone) {
    auto options = boardRun("folder.jsonl");
    options.prefs = dir / "saves";
    std::filesystem::create_directory(options.prefs);
    testing::internal::CaptureStderr();
    // Calls the game directly and not through the run helper: the helper removes the preferences
    // path first, and that would delete this empty folder before the check.
    EXPECT_EQ(app::runGame(options), 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, AllOf(HasSubstr("--prefs"), HasSubstr(options.prefs.string()), HasSubstr("directory")));
    EXPECT_TRUE(std::filesystem::is_directory(options.prefs));
    // The folder must also stay empty, so no database or side file may have been created in it.
    EXPECT_TRUE(std::filesystem::is_empty(options.prefs));
}

// The real game with the demo that `make play` runs, twice, as separate processes.
TEST(DemoRun, BinaryRunsTheDemoReproducibly) {
    TempDir dir;
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        // Settings saved by the first run would change the starting point of the second.
        std::filesystem::remove(dir / "p.sqlite3");
        const auto trace = dir / ("demo" + std::to_string(i) + ".jsonl");
        const auto result = app_test::runAerolith({"--headless", "--scene", "TestRange", "--seed", "7", "--clock", "2026-06-01T10:30:00",
                                                   "--prefs", (dir / "p.sqlite3").string(), "--script",
                                                   AEROLITH_TEST_DIR "/../scripts/demo.txt", "--trace", trace.string()},
                                                  dir);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        traces[i] = app_test::readFile(trace);
        const auto records = app_test::readTrace(trace);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(ofType(records, "scene").at(0)["name"], "TestRange");
        EXPECT_EQ(records.back()["reason"], "script");
        std::vector<std::string> states;
        for (const auto& state : ofType(records, "state")) states.push_back(state["name"]);
        // The list is compared whole, so a missing, extra or swapped state fails, not just a wrong
        // last one.
        EXPECT_EQ(states, (std::vector<std::string>{"OnStart", "Landed", "Takeoff", "InAir", "Landed"}))
            << "the demo flies up and comes back down";
        // The screenshot command is no error in a headless run; the trace says that it was skipped
        // and the script goes on.
        EXPECT_THAT(traces[i], HasSubstr("screenshot flight.png skipped: the headless driver does not draw"));
    }
    // The traces hold times, states and log lines, so equal text means that both processes went
    // through the same run, record by record.
    EXPECT_EQ(traces[0], traces[1]);
}


// A scripted run in a window, stepped by --frame-dt, repeats itself record for record, and its
// frames are exactly that long: the wall clock has no say in it.
TEST(WindowedFixedFrames, AScriptedWindowedRunRepeatsItself) {
    const testing_support::WindowedRun windowed;
    // A machine that cannot open such a window skips the test with the reason, since a failure
    // there would say nothing about the game.
    if (!windowed.available()) GTEST_SKIP() << "no OpenGL 3.3 window here: " << windowed.whyNot();
    TempDir dir;
    const auto script = dir / "lift.txt";
    // The keys lift off and then push forward, so the traces have some flight to compare. At 0.04
    // s a frame, the first wait is 12.5 frames and takes 13.
    app_test::writeFile(script, "wait 0.5\nkey down Up\nwait 3.5\nkey up Up\nkey down W\nwait 1\nquit\n");
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        std::filesystem::remove(dir / "p.sqlite3");
        std::filesystem::remove(dir / "p.sqlite3-wal");
        std::filesystem::remove(dir / "p.sqlite3-shm");
        const auto trace = dir / ("windowed" + std::to_string(i) + ".jsonl");
        const auto result = app_test::runAerolith({"--window", "320x240", "--scene", "TestRange", "--seed", "7", "--clock",
                                                   "2026-06-01T10:30:00", "--prefs", (dir / "p.sqlite3").string(),
                                                   "--frame-dt", "0.04", "--script", script.string(), "--trace",
                                                   trace.string()},
                                                  dir);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Without this check a run that fell back to headless would pass as well, as it repeats
        // itself too, and the window would go untested.
        ASSERT_THAT(result.err, HasSubstr("window 320x240")) << "the run must have had its window";
        traces[i] = app_test::readFile(trace);
        const auto records = app_test::readTrace(trace);
        for (const auto& record : records) {
            const double t = record["t"];
            const long frame = record["frame"];
            // Time must follow from the frame number alone: frame 13 is at 0.52 s however long it
            // took to draw.
            ASSERT_NEAR(t, frame * 0.04, 1e-6) << record.dump();
        }
        EXPECT_EQ(records.back()["reason"], "script");
    }
    EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
