/*
 * Turns the raw arguments into either launch options or an exit code with text to print. CLI11
 * splits the arguments and stores valued options as plain strings; those that need it are then
 * parsed and range-checked here, so that every refusal can name the flag and quote what was typed.
 * Helpers refuse by throwing, and parseCommandLine catches that at two places, around the parsing
 * and around the checks. The order matters: repeated or missing values are looked for before CLI11
 * parses, and the game mode is read before the level, whose meaning depends on it.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <algorithm>
#include <optional>
#include <utility>
#include <cmath>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "missions/Levels.h"
#include "missions/TrainingLevels.h"
#include "platform/core/Enums.h"

namespace app {
namespace {

// Below a millisecond a frame moves nothing a player could see, and a run of any length would
// take forever; above a quarter second physics and input fall apart.
constexpr double kShortestFrame = 0.001;
constexpr double kLongestFrame = 0.25;
// About eleven days, the longest a script can wait: a limit past that is no limit.
constexpr double kLongestRun = 1.0e6;
// The calendar the game's dates (daily rewards, deadlines) are meant for; a start far from it
// would run past the end of the representable calendar during a long run.
constexpr int kEarliestClockYear = 1970;
constexpr int kLatestClockYear = 2999;

// Carries a finished message from a helper up to parseCommandLine. It does not derive from
// std::exception, so a handler for that type would miss it: whatever can refuse must run inside
// one of the two try blocks there.
struct UsageError {
    std::string message;
};

// Being noreturn, it lets a function such as readLevel end in a refusal without a dummy return
// value, and lets code after a failed check rely on the check having passed.
[[noreturn]] void refuse(const std::string& flag, const std::string& message) {
    throw UsageError{flag + ": " + message};
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Accepts digits and nothing else: from_chars skips no blanks, and for an unsigned type it takes
// no sign, so "-1" and " 7" are refused. A number too big for 64 bits comes back as an error code
// instead of wrapping round.
uint64_t readSeed(const std::string& text) {
    uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing the stop position with the end catches trailing text: "12x" parses as 12 without
    // an error but stops at the x.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        refuse("--seed", inQuotes(text) + " is not a whole number from 0 to 18446744073709551615");
    return value;
}

// Checks the form but not the range: negative numbers and zero pass, and each caller applies its
// own limits. from_chars ignores the locale, so the decimal sign is a point everywhere.
double readSeconds(const std::string& flag, const std::string& text) {
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" as valid doubles, hence the isfinite test.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        refuse(flag, inQuotes(text) + " is not a number of seconds");
    return value;
}

// "1280x720": both sides from kSmallestWindow to kLargestWindow pixels.
constexpr int kSmallestWindow = 64;
constexpr int kLargestWindow = 16384;

// Returns nullopt for bad form and for a side out of range alike; the caller words one message for
// both. "1280x720" splits at index 4 into 1280 and 720.
std::optional<std::pair<int, int>> readWindowSize(const std::string& text) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    int width = 0, height = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto w = std::from_chars(begin, begin + x, width);
    const auto h = std::from_chars(begin + x + 1, end, height);
    // Both numbers must fill their part exactly. In "1280x720x2" the height stops at the second x,
    // short of the end, so the whole text is rejected.
    if (x == 0 || w.ec != std::errc() || w.ptr != begin + x || h.ec != std::errc() || h.ptr != end || x + 1 == text.size())
        return std::nullopt;
    // A minus sign is legal for int, so "-5x720" gets this far and is turned away by the lower
    // limit.
    if (width < kSmallestWindow || height < kSmallestWindow || width > kLargestWindow || height > kLargestWindow)
        return std::nullopt;
    return std::pair{width, height};
}

// Joins the names the enum is registered with, so the help text and the --mode refusal list the
// same names and follow the enum when it changes.
template <class E>
std::string namesOf() {
    std::string names;
    for (auto name : platform::EnumNames<E>::names) names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// CLI11 says "--seed: 1 required N missing" or "At Most 1 required but received 2"; a player
// deserves plainer words, so the two common slips are caught before it sees them.
void checkValuesGiven(int argc, const char* const* argv, const CLI::App& cli) {
    // Names already met, without their "=value" part, so "--seed=1 --seed 2" counts as a repeat.
    std::vector<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A bare "--" ends the options by convention; what follows is not looked at as a flag.
        if (arg == "--") break;
        if (arg.size() < 3 || arg.substr(0, 2) != "--") continue;
        const size_t equals = arg.find('=');
        const std::string name(arg.substr(0, equals));
        const CLI::Option* option = cli.get_option_no_throw(name);
        // Flags take no value, so they skip both checks below and may be repeated as far as this
        // function is concerned.
        if (!option || option->get_items_expected_max() == 0) continue;  // unknown (CLI11 reports it) or a flag
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) refuse(name, "given more than once");
        seen.push_back(name);
        if (equals != std::string_view::npos) continue;
        // The next argument counts as the value unless it starts with two dashes: "--seed
        // --headless" is reported as a missing value, while "-5" passes here and is left to later
        // checks.
        const bool hasValue = i + 1 < argc && std::string_view(argv[i + 1]).substr(0, 2) != "--";
        if (!hasValue) refuse(name, "needs a value (" + option->get_type_name() + ")");
        ++i;
    }
}

// --level N of a mission (its id, 0 to 29) or a training level: N within --group, or counted
// across the groups in their order (TAKEOFF 0 to 3, FLIGHT 4 to 7, LANDING 8 to 11).
std::shared_ptr<const Level> readLevel(GameMode mode, const std::string& text, const std::string& group, bool groupGiven) {
    int index = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, index);
    // Negative whole numbers pass this test; they are refused further down, where no level matches
    // them.
    if (error != std::errc() || stop != end) refuse("--level", inQuotes(text) + " is not a whole number");
    if (mode == GameMode::Mission) {
        if (groupGiven) refuse("--group", "is for training levels; missions have no groups");
        const Levels& missions = Levels::instance();
        if (auto level = missions.getByIndex(index)) return level;
        refuse("--level", "no mission " + text + " (missions: 0 to " + std::to_string(missions.getLevelCount() - 1) + ")");
    }
    if (mode != GameMode::Training) refuse("--level", "needs --mode Mission or --mode Training");
    // The names and the total gathered here serve the refusals below, which tell the player what
    // would have been accepted.
    const auto& groups = TrainingLevels::instance().getLevelGroups();
    std::string names;
    int total = 0;
    for (const auto& [name, levels] : groups) {
        names += (names.empty() ? "" : ", ") + name;
        total += static_cast<int>(levels.size());
    }
    if (groupGiven) {
        const LevelMap* levels = groups.find(group);
        if (!levels) refuse("--group", "unknown training group " + inQuotes(group) + " (groups: " + names + ")");
        // Levels are numbered by their position in the map's iteration order, so the index is
        // found by counting entries. An index that is negative or too large never matches and
        // falls through to the refusal.
        int i = 0;
        for (const auto& entry : *levels) {
            if (i++ == index) return entry.second;
        }
        refuse("--level", "no level " + text + " in the group " + group + " (levels: 0 to " +
                              std::to_string(levels->size() - 1) + ")");
    }
    // The counter runs on from one group to the next. With four levels in each group, index 5
    // passes 0 to 3 in the first and matches the second level of the second group.
    int i = 0;
    for (const auto& [name, levels] : groups) {
        for (const auto& entry : levels) {
            if (i++ == index) return entry.second;
        }
    }
    refuse("--level", "no training level " + text + " (levels: 0 to " + std::to_string(total - 1) +
                          " across the groups, or 0 to 3 with --group " + names + ")");
}

}  // namespace

// Help and errors return with options unset and the exit code and text filled in; success sets
// options and leaves the other two at their defaults.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CLI::App cli("Aerolith: fly helicopters. Without a display the game runs headless.", "aerolith");
    cli.footer(
        "Controls: Up/Down climb and descend, Left/Right yaw, W/S pitch, A/D roll; C takes or lets go of\n"
        "cargo on the hook (gamepad: the lower face button; touch: the CARGO toggle); F11 full screen,\n"
        "F12 screenshot.");
    LaunchOptions options;
    // Scene starts from the default in LaunchOptions because it is copied back unconditionally
    // later; the others start empty, which stands for not given.
    std::string script, trace, seed, clock, prefs, scene = options.scene, mode, frameDt, maxSeconds, content, audioOut;
    std::string windowSize, level, group, vehicle;

    cli.add_flag("--headless", options.headless, "Run without a window, at a fixed frame time");
    cli.add_option("--window", windowSize, "Window size in pixels (default: 1280x720)")->type_name("WxH");
    cli.add_flag("--fullscreen", options.fullscreen, "Start in fullscreen (F11 switches)");
    cli.add_flag("--show-fps", options.showFps, "Show the frame rate and the on-screen log");
    cli.add_option("--script", script, "Automation script to run")->type_name("FILE");
    cli.add_option("--trace", trace, "Write the trace of the run (JSON lines) to FILE")->type_name("FILE");
    cli.add_option("--seed", seed, "Seed of the game's random numbers, 0 to 18446744073709551615")->type_name("N");
    cli.add_option("--clock", clock,
                   "Start a simulated calendar clock at this local time, from " + std::to_string(kEarliestClockYear) +
                       "-01-01T00:00:00 to " + std::to_string(kLatestClockYear) + "-12-31T23:59:59")
        ->type_name("YYYY-MM-DDTHH:MM:SS");
    cli.add_option("--prefs", prefs, "Preferences database (default: in the user's data directory)")
        ->type_name("PATH");
    cli.add_option("--scene", scene, "Scene to start in (default: Intro)")->type_name("NAME");
    cli.add_option("--mode", mode, "Game mode: " + namesOf<GameMode>())->type_name("NAME");
    cli.add_option("--level", level,
                   "With --mode Mission: the mission, 0 to 29 (0 is \"1 - CheckPoints\"); with --mode Training: the "
                   "training level, 0 to 11 across the groups TAKEOFF, FLIGHT, LANDING, or 0 to 3 within --group")
        ->type_name("N");
    cli.add_option("--group", group, "With --mode Training and --level: the training group, TAKEOFF, FLIGHT or LANDING")
        ->type_name("NAME");
    cli.add_option("--vehicle", vehicle,
                   "Fly an aeroplane from the Airport's runway instead of the chosen helicopter: its name as the "
                   "levels write it (\"PLZ 104\") or its resource path (\"Planes/PLZ 104\")")
        ->type_name("NAME");
    cli.add_option("--frame-dt", frameDt,
                   "Fixed frame time, from 0.001 to 0.25 (default: 1/45 headless; with a window, frames then step by "
                   "it instead of the wall clock and follow each other as fast as they are drawn)")
        ->type_name("SECONDS");
    cli.add_option("--max-seconds", maxSeconds, "Stop after this much unscaled time, above 0 and at most 1000000")
        ->type_name("S");
    cli.add_option("--content", content, "Content folder to load from")->type_name("DIR");
    cli.add_option("--audio-out", audioOut, "Record the game's sound to a WAV file (frames then run in real time)")
        ->type_name("FILE.wav");

    CommandLine result;
    const std::string usageHint = "\nRun aerolith --help to see the options.";
    try {
        // Needs the options registered above, since it looks each one up to learn whether it takes
        // a value.
        checkValuesGiven(argc, argv, cli);
        cli.parse(argc, argv);
    } catch (const UsageError& e) {
        result.exitCode = kExitUsage;
        result.text = "aerolith: " + e.message + usageHint;
        return result;
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a kind of ParseError in CLI11, so this handler must stay ahead of
        // the general one or --help would end as a usage error.
        result.exitCode = kExitOk;
        result.text = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = kExitUsage;
        result.text = std::string("aerolith: ") + e.what() + usageHint;
        return result;
    }

    try {
        // Counts occurrences instead of testing the string, which tells an option given with an
        // empty value from one left out.
        auto given = [&cli](const char* flag) { return cli.get_option(flag)->count() > 0; };
        auto notEmpty = [&given](const char* flag, const std::string& value, const char* what) {
            if (given(flag) && value.empty()) refuse(flag, std::string("needs ") + what + ", got an empty value");
        };
        notEmpty("--script", script, "a script file");
        notEmpty("--trace", trace, "a file to write");
        notEmpty("--prefs", prefs, "a database path");
        notEmpty("--scene", scene, "a scene name");
        notEmpty("--content", content, "a folder");
        notEmpty("--audio-out", audioOut, "a WAV file to write");
        notEmpty("--window", windowSize, "a size written as WxH");
        notEmpty("--vehicle", vehicle, "an aeroplane's name");
        options.vehicle = vehicle;

        if (given("--window")) {
            const auto size = readWindowSize(windowSize);
            if (!size) refuse("--window", inQuotes(windowSize) + " is not a window size written as WxH with each side from " +
                                     std::to_string(kSmallestWindow) + " to " + std::to_string(kLargestWindow) +
                                     ", e.g. 1280x720");
            options.windowWidth = size->first;
            options.windowHeight = size->second;
        }

        if (!script.empty()) {
            std::error_code error;
            // With an error code the test returns false instead of throwing, so a path that cannot
            // be examined becomes an ordinary refusal. The same holds for the folder checks below.
            if (!std::filesystem::is_regular_file(script, error))
                refuse("--script", "no script file " + inQuotes(script));
            options.script = script;
        }
        options.trace = trace;
        if (given("--seed")) options.seed = readSeed(seed);
        if (given("--clock")) {
            options.clock = platform::parseDateTime(clock);
            if (!options.clock)
                refuse("--clock", inQuotes(clock) + " is not a date and time written as YYYY-MM-DDTHH:MM:SS, e.g. 2026-06-01T10:30:00");
            // Comparing the year alone is enough, as both limits are whole years: the last second
            // of 2999 is accepted.
            if (options.clock->year() < kEarliestClockYear || options.clock->year() > kLatestClockYear)
                refuse("--clock", clock + " is out of range: the clock starts from " + std::to_string(kEarliestClockYear) +
                                      "-01-01T00:00:00 to " + std::to_string(kLatestClockYear) + "-12-31T23:59:59");
        }
        options.prefs = prefs;
        options.scene = scene;
        if (given("--mode")) {
            options.mode = platform::parseEnum<GameMode>(mode);
            if (!options.mode) refuse("--mode", "unknown game mode " + inQuotes(mode) + " (modes: " + namesOf<GameMode>() + ")");
        }
        // Checked here because readLevel, which judges the group, runs only when --level is given.
        if (given("--group") && !given("--level")) refuse("--group", "needs --level");
        if (given("--level")) {
            if (!options.mode) refuse("--level", "needs --mode Mission or --mode Training");
            options.level = readLevel(*options.mode, level, group, given("--group"));
        }
        if (given("--frame-dt")) {
            options.frameSeconds = readSeconds("--frame-dt", frameDt);
            // Both ends are allowed: 0.001 and 0.25 pass. Zero and negative times fail the first
            // half.
            if (!(options.frameSeconds >= kShortestFrame) || options.frameSeconds > kLongestFrame)
                refuse("--frame-dt", frameDt + " is out of range: the frame time must be from 0.001 to 0.25 s");
            // Set only when a frame time was asked for, so the default frameSeconds alone does not
            // force fixed steps on a windowed run.
            options.fixedFrames = true;
        }
        if (given("--max-seconds")) {
            // Left unset without the flag, which means no time limit; the headless driver tests
            // for exactly that.
            options.maxSeconds = readSeconds("--max-seconds", maxSeconds);
            if (!(*options.maxSeconds > 0.0)) refuse("--max-seconds", maxSeconds + " is not above 0");
            if (*options.maxSeconds > kLongestRun)
                refuse("--max-seconds", maxSeconds + " is out of range: a run lasts at most 1000000 s (about 11 days)");
        }
        if (!audioOut.empty()) {
            // Made absolute first because a bare "out.wav" has an empty parent path, which would
            // fail the folder test. Only the folder must exist, not the file.
            const std::filesystem::path folder = std::filesystem::absolute(audioOut).parent_path();
            std::error_code error;
            if (!std::filesystem::is_directory(folder, error)) refuse("--audio-out", "no folder " + inQuotes(folder.string()));
            options.audioOut = audioOut;
        }
        if (!content.empty()) {
            std::error_code error;
            if (!std::filesystem::is_directory(content, error)) refuse("--content", "no folder " + inQuotes(content));
            options.content = content;
        }
    } catch (const UsageError& e) {
        result.exitCode = kExitUsage;
        result.text = "aerolith: " + e.message + usageHint;
        return result;
    }
    result.options = std::move(options);
    return result;
}

}  // namespace app
