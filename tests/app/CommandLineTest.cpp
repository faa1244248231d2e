// The command line as a player or a CI job types it: the built binary, its exit code and what it
// says on standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/CommandLine.h"

using app_test::TempDir;
using ::testing::HasSubstr;

namespace {

// One refused command line. The flag and the problem are looked for separately, so the message may
// put them in either order.
struct BadCommandLine {
    // The arguments as typed, without the program name.
    std::vector<std::string> args;
    std::string flag;      // the message must name it
    std::string problem;   // and say what is wrong
};

// Every case also gets a preferences file of its own and a time limit, so a value that slips
// through shows as exit code 0 instead of a run that never ends or writes the user's settings.
const BadCommandLine kBadCommandLines[] = {
    {{"--bogus"}, "--bogus", "not expected"},
    {{"--seed"}, "--seed", "needs a value"},
    {{"--seed", "seven"}, "--seed", "\"seven\" is not a whole number"},
    {{"--seed", "-1"}, "--seed", "not a whole number"},
    {{"--seed", "18446744073709551616"}, "--seed", "not a whole number"},
    {{"--seed", "1", "--seed", "2"}, "--seed", "more than once"},
    {{"--clock", "2026-02-30T10:00:00"}, "--clock", "YYYY-MM-DDTHH:MM:SS"},
    {{"--clock", "tomorrow"}, "--clock", "\"tomorrow\""},
    {{"--mode", "Arcade"}, "--mode", "unknown game mode \"Arcade\" (modes: Try, Free"},
    {{"--clock", "9999-12-31T23:59:59"}, "--clock", "out of range"},
    {{"--clock", "3000-01-01T00:00:00"}, "--clock", "2999-12-31T23:59:59"},
    {{"--clock", "1969-12-31T23:59:59"}, "--clock", "1970-01-01T00:00:00"},
    {{"--clock", "0001-01-01T00:00:00"}, "--clock", "out of range"},
    {{"--frame-dt", "0"}, "--frame-dt", "from 0.001 to 0.25"},
    {{"--frame-dt", "1e-9"}, "--frame-dt", "from 0.001 to 0.25"},
    {{"--frame-dt", "0.0009"}, "--frame-dt", "from 0.001 to 0.25"},
    {{"--frame-dt", "0.26"}, "--frame-dt", "from 0.001 to 0.25"},
    {{"--max-seconds", "1000001"}, "--max-seconds", "out of range"},
    {{"--max-seconds", "1e308"}, "--max-seconds", "out of range"},
    {{"--frame-dt", "1/60"}, "--frame-dt", "not a number of seconds"},
    {{"--max-seconds", "0"}, "--max-seconds", "not above 0"},
    {{"--max-seconds", "nan"}, "--max-seconds", "not a number of seconds"},
    {{"--scene", "Nowhere"}, "--scene", "no scene \"Nowhere\""},
    {{"--scene", ""}, "--scene", "empty"},
    {{"--content", "/no/such/folder"}, "--content", "no folder"},
    {{"--audio-out", "/no/such/folder/run.wav"}, "--audio-out", "no folder"},
    {{"--script", "/no/such/script.txt"}, "--script", "no script file"},
    {{"--trace", "/no/such/folder/trace.jsonl"}, "--trace", "cannot write"},
    {{"--headless", "stray"}, "stray", "not expected"},
    {{"--mode", "Mission", "--level", "30"}, "--level", "no mission 30 (missions: 0 to 29)"},
    {{"--mode", "Mission", "--level", "-1"}, "--level", "no mission -1"},
    {{"--mode", "Mission", "--level", "two"}, "--level", "not a whole number"},
    {{"--mode", "Training", "--level", "12"}, "--level", "no training level 12 (levels: 0 to 11"},
    {{"--mode", "Training", "--group", "FLIGHT", "--level", "4"}, "--level", "no level 4 in the group FLIGHT"},
    {{"--mode", "Training", "--group", "Free", "--level", "0"}, "--group", "unknown training group \"Free\""},
    {{"--mode", "Mission", "--group", "TAKEOFF", "--level", "1"}, "--group", "missions have no groups"},
    {{"--mode", "Training", "--group", "TAKEOFF"}, "--group", "needs --level"},
    {{"--mode", "Job", "--level", "3"}, "--level", "needs --mode Mission or --mode Training"},
    {{"--level", "3"}, "--level", "needs --mode Mission or --mode Training"},
};

// Each row starts the real binary. Exit code 2 stands for a refused command line, as opposed to 1
// for content that cannot be played, which later tests check.
TEST(CommandLine, BadFlagsExitWithCode2AndNameTheFlag) {
    TempDir dir;
    for (const BadCommandLine& bad : kBadCommandLines) {
        std::vector<std::string> args = bad.args;
        // A row about --max-seconds brings its own value. A second one would be refused as given
        // more than once, and the row would then test the wrong message. For the lone "--seed" the
        // appended flag is useful too: it must not be swallowed as the seed's value.
        if (bad.flag != "--max-seconds") args.insert(args.end(), {"--max-seconds", "0.1"});
        args.insert(args.end(), {"--prefs", (dir / "prefs.sqlite3").string()});
        const auto result = app_test::runAerolith(args, dir);
        std::string shown;
        // Only the row's own arguments are shown on failure, so the appended time limit and
        // preferences path do not clutter the report.
        for (const auto& arg : bad.args) shown += arg + " ";
        EXPECT_EQ(result.exitCode, 2) << shown << "\n" << result.err;
        EXPECT_THAT(result.err, HasSubstr(bad.flag)) << shown;
        EXPECT_THAT(result.err, HasSubstr(bad.problem)) << shown;
    }
    // The rows share one preferences path, so a single check after the loop covers them together:
    // a run that got as far as creating the file would leave it here.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite3")) << "a refused command line must not start the game";
}

TEST(CommandLine, GoodLinesRunAndHelpExitsCleanly) {
    TempDir dir;
    // A short run with valid values: 0.2 s in frames of 0.05 s is about four frames, enough to
    // show that the game starts and ends by itself.
    const auto run = app_test::runAerolith({"--headless", "--seed", "3", "--clock", "2026-06-01T10:30:00", "--frame-dt",
                                            "0.05", "--max-seconds", "0.2", "--mode", "Free", "--prefs",
                                            (dir / "p.sqlite3").string()},
                                           dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("game mode Free"));

    // Without a display (the suite may run under one) a run without --headless falls back to it.
    const auto windowed = app_test::runAerolith({"--max-seconds", "0.1", "--prefs", (dir / "p.sqlite3").string()}, dir,
                                                "env -u DISPLAY -u WAYLAND_DISPLAY");
    // Falling back to headless is not an error, so the exit code stays 0 and only the notice on
    // standard error tells the user.
    EXPECT_EQ(windowed.exitCode, 0) << windowed.err;
    EXPECT_THAT(windowed.err, HasSubstr("running headless")) << "without --headless the run must say it is headless";

    // Help is an answer and not a refusal, so it is looked for on standard output with exit code
    // 0, while the messages above are looked for on standard error.
    const auto help = app_test::runAerolith({"--help"}, dir);
    EXPECT_EQ(help.exitCode, 0);
    for (const char* flag : {"--headless", "--script", "--trace", "--seed", "--clock", "--prefs", "--scene", "--mode",
                             "--frame-dt", "--max-seconds", "--content", "--audio-out", "--show-fps"})
        EXPECT_THAT(help.out, HasSubstr(flag));
    // Every number's range is in the help, as the refusals state it.
    for (const char* range : {"0.001 to 0.25", "1970-01-01T00:00:00 to 2999-12-31T23:59:59", "at most 1000000",
                              "0 to 18446744073709551615"})
        EXPECT_THAT(help.out, HasSubstr(range));

    // The edges of the ranges are accepted.
    const auto edges = app_test::runAerolith({"--headless", "--clock", "2999-12-31T23:59:59", "--frame-dt", "0.001",
                                              "--max-seconds", "0.05", "--prefs", (dir / "p.sqlite3").string()},
                                             dir);
    // At the smallest step of 0.001 s, 0.05 s is about 50 frames, so testing this edge stays
    // quick.
    EXPECT_EQ(edges.exitCode, 0) << edges.err;
}

// Uses the tests' own content folder. The command line itself is valid here, so the run gets past
// the argument checks and fails on the scene with code 1, not 2.
TEST(CommandLine, BrokenSceneExitsWithCode1NamingTheFileAndField) {
    TempDir dir;
    const auto result = app_test::runAerolith({"--headless", "--content", AEROLITH_TEST_DIR "/app/content", "--scene",
                                               "Broken", "--max-seconds", "0.1", "--prefs",
                                               (dir / "p.sqlite3").string()},
                                              dir);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.err, HasSubstr("Broken.json"));
    // The field is given as a path into the JSON: the first object, its first component, the field
    // "value". Indexes count from 0.
    EXPECT_THAT(result.err, HasSubstr("/objects/0/components/0/fields/value"));
}

// Each value reaches the launch options (a flag read into the wrong field would pass the checks
// above and still be wrong).
// The shipped content with one fault put in: what a player with a damaged copy meets.
TEST(CommandLine, BrokenInstallationsExitWithCode1AndCosmeticLossesPlayOn) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        const char* file;     // under content/
        const char* from;     // replaced by `to` once; both empty: the file is removed
        const char* to;
        int exitCode;
        std::vector<std::string> says;
        const char* scene = "World New";
        const char* seconds = "3";
    } cases[] = {
        {"missing island", "Islands/Port.json", "", "", 1, {"broken", "Islands/Port.json"}},
        {"missing helicopter", "Helicopters/EC145.json", "", "", 1, {"broken", "Helicopters/EC145.json"}},
        {"reference to a child that is not there", "Helicopters/Devezorad.json", "\"MainRotor/RotorBlur\"",
         "\"MainRotor/Nothing\"", 1,
         {"Devezorad.json", "/prefab/components/11/fields/rotorAnimatons/0/additionalRotor", "nothing to fly"}},
        {"number too large", "Helicopters/Devezorad.json", "\"MainRotor/RotorBlur\"", "1e999", 1,
         {"Devezorad.json", "/prefab/components/11/fields/rotorAnimatons/0/additionalRotor", "too large"}},
        {"missing sound", "Audio/Wind.json", "", "", 0, {"World.json", "Audio/Wind", "stand-in"}},
        // The intro leads to the menu after a few seconds: a menu that is not there ends the run.
        {"missing scene", "Scenes/OrlenMenu.json", "", "", 1, {"broken", "OrlenMenu.json"}, "Intro", "12"},
    };
    for (const auto& c : cases) {
        // Adds the row's name to each failure inside the loop, since the checks themselves look
        // alike for every row.
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path content = dir / "content";
        // Every row gets a fresh copy. The faults cannot add up from row to row, and the shipped
        // content is never edited.
        fs::copy(AEROLITH_CONTENT_DIR, content, fs::copy_options::recursive);
        const fs::path file = content / c.file;
        // The conversion to std::string matters: comparing the two char pointers would compare
        // addresses and not the text.
        if (std::string(c.from).empty()) {
            fs::remove(file);
        } else {
            std::string text = app_test::readFile(file);
            const size_t at = text.find(c.from);
            // Stops the test when the shipped file no longer holds the text to replace. Without it
            // the row would go on with undamaged content, and its failure would point at the wrong
            // cause.
            ASSERT_NE(at, std::string::npos);
            // Replaces the first occurrence, quotes included. In the row "number too large" a
            // quoted path thus becomes the bare number 1e999, which is beyond the largest double
            // of about 1.8e308.
            text.replace(at, std::string(c.from).size(), c.to);
            app_test::writeFile(file, text);
        }
        const auto result = app_test::runAerolith({"--headless", "--content", content.string(), "--scene", c.scene,
                                                   "--max-seconds", c.seconds, "--prefs", (dir / "p.sqlite3").string()},
                                                  dir);
        // Shows the last 2000 characters of the output at most. The size test comes before the
        // subtraction because sizes are unsigned: with 500 characters, 500 - 2000 would wrap to a
        // huge offset and substr would throw.
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
        for (const std::string& word : c.says) EXPECT_THAT(result.err, HasSubstr(word));
    }
}

// Calls the parser inside the test process, without starting the game, so each value can be
// compared with its field directly. Script and content name real paths, since a command line that
// names missing ones is refused.
TEST(CommandLine, ValuesReachTheLaunchOptions) {
    const char* argv[] = {"aerolith",  "--headless",   "--script",    AEROLITH_TEST_DIR "/scenarios/settings.txt",
                          "--trace",   "/tmp/t.jsonl", "--seed",      "18446744073709551615",
                          "--clock",   "2026-06-01T10:30:00", "--prefs", "/tmp/p.sqlite3",
                          "--scene",   "World New",    "--mode",      "LowFuel",
                          "--frame-dt", "0.02",        "--max-seconds", "12.5",
                          "--content", AEROLITH_TEST_DIR "/app/content", "--show-fps"};
    // The count includes the program name in argv[0], as main would receive it.
    const auto parsed = app::parseCommandLine(static_cast<int>(std::size(argv)), argv);
    // The options are dereferenced next, so a refusal has to end the test here; its text is
    // printed as the reason.
    ASSERT_TRUE(parsed.options) << parsed.text;
    const app::LaunchOptions& o = *parsed.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, AEROLITH_TEST_DIR "/scenarios/settings.txt");
    EXPECT_EQ(o.trace, "/tmp/t.jsonl");
    // This is 2^64 - 1, the largest seed. It would not survive a detour through a signed integer
    // or a double, and one more is refused in the table above.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    ASSERT_TRUE(o.clock);
    // Formatting the parsed time again gives back the text from the command line, which shows that
    // no field of the date was shifted on the way.
    EXPECT_EQ(platform::formatDateTime(*o.clock), "2026-06-01T10:30:00");
    EXPECT_EQ(o.prefs, "/tmp/p.sqlite3");
    EXPECT_EQ(o.scene, "World New");
    EXPECT_EQ(o.mode, GameMode::LowFuel);
    EXPECT_DOUBLE_EQ(o.frameSeconds, 0.02);
    EXPECT_EQ(o.maxSeconds, 12.5);
    EXPECT_EQ(o.content, AEROLITH_TEST_DIR "/app/content");
    EXPECT_TRUE(o.showFps);

    // A training level by its place across the groups, or within the group named.
    for (const auto& [args, expected] : std::vector<std::pair<std::vector<const char*>, const char*>>{
             {{"aerolith", "--mode", "Training", "--level", "9"}, "LANDING 2"},
             {{"aerolith", "--mode", "Training", "--group", "FLIGHT", "--level", "3"}, "FLIGHT 4"},
             {{"aerolith", "--mode", "Mission", "--level", "29"}, "30 - Landing"}}) {
        const auto level = app::parseCommandLine(static_cast<int>(args.size()), args.data());
        // Both optionals are tested before the name is read: the line must be accepted, and it
        // must also have resolved to a level.
        ASSERT_TRUE(level.options && level.options->level) << level.text;
        // Levels count from 0 on the command line but from 1 in the names: level 3 of the group
        // FLIGHT is "FLIGHT 4", and mission 29 is "30 - Landing".
        EXPECT_EQ(level.options->level->name, expected);
    }

    // Only the program name, which is what a player who types no flags gives.
    const char* bare[] = {"aerolith"};
    const auto defaults = app::parseCommandLine(1, bare);
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->scene, "Intro");
    EXPECT_DOUBLE_EQ(defaults.options->frameSeconds, 1.0 / 45.0);
    EXPECT_FALSE(defaults.options->seed);
    // No value is stored when the flag is absent, so a plain start has no time limit. That is
    // different from a limit of 0, which the parser refuses.
    EXPECT_FALSE(defaults.options->maxSeconds);
    EXPECT_FALSE(defaults.options->showFps);
    EXPECT_TRUE(defaults.options->prefs.empty()) << "empty means the user's data directory";
}

}  // namespace
