/*
 * Turns the text of an automation script into a list of commands and carries out those that are
 * plain input. A script flows from a file, or straight from memory, through a split into lines to
 * a parser made for each line, which checks its words and fills in one command. Names, number
 * ranges and leftover words are checked while parsing, so a bad line stops the script before any
 * command runs, with an error that begins with the file and line number. Applying a command then
 * writes to input state shared by the whole process without checking it again. Waiting, flying,
 * landing, screenshots and quitting are parsed here but have no effect when applied as input.
 */
#include "app/AutomationScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "input/FlightPilot.h"
#include "input/InputManager.h"
#include "platform/gui/Layout.h"
#include "platform/gui/Widgets.h"
#include "platform/input/Input.h"

namespace app {
namespace {

// Far beyond any screen, and still exact as a float.
constexpr double kLargestPixel = 1.0e5;

// Far beyond any world, and still exact to the centimetre as a float.
constexpr double kLargestCoordinate = 1.0e5;

// Above the fastest helicopter's top speed several times over.
constexpr double kFastestFlight = 1000.0;

// About eleven days: far beyond any test, and small enough that its frame count fits.
constexpr double kLongestWait = 1.0e6;

// The carriage return counts as space, so a script with Windows line ends parses like one without.
// The newline is absent because lines are already split at it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is a view into the same characters, with nothing copied; text made only of spaces
// gives an empty view.
std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The first word of `text`, removing it (and the space after it) from `text`.
std::string_view takeWord(std::string_view& text) {
    // From "key down Up" this returns "key" and leaves "down Up". When nothing is left it returns
    // an empty word, which callers treat as a missing argument.
    text = trim(text);
    size_t end = 0;
    while (end < text.size() && !isSpace(text[end])) ++end;
    const std::string_view word = text.substr(0, end);
    text = trim(text.substr(end));
    return word;
}

// The last word of `text`, removing it from `text`.
std::string_view takeLastWord(std::string_view& text) {
    // Reading from the end lets the object path before the word contain spaces: "World/Sound Box
    // off" gives "off" and leaves "World/Sound Box".
    text = trim(text);
    size_t start = text.size();
    while (start > 0 && !isSpace(text[start - 1])) --start;
    const std::string_view word = text.substr(start);
    text = trim(text.substr(0, start));
    return word;
}

// True only when the whole word is a finite number. `out` may already have been written when the
// answer is false, as with "1.5s", so callers must not use it then.
bool parseNumber(std::string_view word, double& out) {
    if (word.empty()) return false;
    // from_chars takes a minus sign but no plus sign, so a leading plus is dropped first.
    if (word.front() == '+') word.remove_prefix(1);
    const auto result = std::from_chars(word.data(), word.data() + word.size(), out);
    // The end pointer catches trailing characters, and isfinite refuses "inf" and "nan", which
    // from_chars accepts.
    return result.ec == std::errc() && result.ptr == word.data() + word.size() && std::isfinite(out);
}

// Parses a single line. It keeps a reference to the file name, so it must not outlive that string.
class LineParser {
public:
    LineParser(const std::string& file, int line) : file_(file), line_(line) {}

    // Never returns, so the code after each failed check can rely on the value being good.
    [[noreturn]] void fail(const std::string& message) const {
        throw ScriptError(file_ + ":" + std::to_string(line_) + ": " + message);
    }

    // Expects a line that is trimmed, free of comments and not empty. Each branch eats words from
    // the front or back of `text`, then either checks that nothing is left or takes the whole rest
    // as a path or file name.
    ScriptCommand parse(std::string_view text) {
        ScriptCommand command;
        command.line = line_;
        const std::string_view verb = takeWord(text);
        if (verb == "wait") {
            command.kind = CommandKind::Wait;
            const std::string_view seconds = takeWord(text);
            if (seconds.empty()) fail("wait needs a number of seconds, e.g. \"wait 1.5\"");
            if (!parseNumber(seconds, command.seconds) || command.seconds < 0.0)
                fail("wait needs seconds as a number of 0 or more, got \"" + std::string(seconds) + "\"");
            if (command.seconds > kLongestWait)
                fail("wait " + std::string(seconds) + " is longer than a run can be (at most " +
                     std::to_string(static_cast<long>(kLongestWait)) + " seconds)");
            noMore(text, "wait SECONDS");
        } else if (verb == "key") {
            const std::string_view direction = takeWord(text);
            if (direction == "down") command.kind = CommandKind::KeyDown;
            else if (direction == "up") command.kind = CommandKind::KeyUp;
            else fail("expected \"key down NAME\" or \"key up NAME\", got \"key " + std::string(direction) + "\"");
            const std::string_view name = takeWord(text);
            if (name.empty()) fail("key " + std::string(direction) + " needs a key name");
            command.key = platform::keyFromName(name);
            // Key::None doubles as the answer for an unknown name, so it is refused here and never
            // reaches the input state.
            if (command.key == platform::Key::None)
                fail("unknown key \"" + std::string(name) +
                     "\" (keys: Up, Down, Left, Right, Escape, Space, Return, A-Z, 0-9, F1-F12)");
            noMore(text, "key " + std::string(direction) + " NAME");
        } else if (verb == "stick") {
            const std::string_view name = takeWord(text);
            if (name != "cyclic" && name != "throttle")
                fail("unknown stick \"" + std::string(name) + "\" (sticks: cyclic, throttle)");
            command.target = std::string(name);
            // The whole rest is compared, so "release now" is not a release: it goes on to the
            // axis check and is refused because "release" is no number.
            if (trim(text) == "release") {
                command.kind = CommandKind::StickRelease;
            } else {
                command.kind = CommandKind::Stick;
                // X and Y are read in separate statements because each takeWord shortens `text`;
                // as arguments of one call their order would not be fixed.
                command.stick.x = axis(takeWord(text), "X");
                command.stick.y = axis(takeWord(text), "Y");
                noMore(text, "stick " + command.target + " X Y");
            }
        } else if (verb == "mouse") {
            const std::string_view action = takeWord(text);
            if (action == "down") command.kind = CommandKind::MouseDown;
            else if (action == "move") command.kind = CommandKind::MouseMove;
            else if (action == "up") command.kind = CommandKind::MouseUp;
            else fail("expected \"mouse down X Y\", \"mouse move X Y\" or \"mouse up\", got \"mouse " +
                      std::string(action) + "\"");
            // A release takes no position, since applying it only lets go of the button.
            if (command.kind != CommandKind::MouseUp) {
                command.point.x = pixel(takeWord(text), "X");
                command.point.y = pixel(takeWord(text), "Y");
            }
            noMore(text, "mouse " + std::string(action) + (command.kind == CommandKind::MouseUp ? "" : " X Y"));
        } else if (verb == "tilt") {
            command.kind = CommandKind::Tilt;
            command.tilt.x = angle(takeWord(text), "ROLL");
            command.tilt.y = angle(takeWord(text), "PITCH");
            noMore(text, "tilt ROLL PITCH");
        } else if (verb == "click") {
            command.kind = CommandKind::Click;
            // The whole rest of the line is the path, so object names may contain spaces.
            command.target = path(text, "click PATH");
        } else if (verb == "toggle") {
            command.kind = CommandKind::Toggle;
            const std::string_view state = takeLastWord(text);
            if (state == "on") command.on = true;
            else if (state == "off") command.on = false;
            else fail("toggle needs \"on\" or \"off\" after the path, got \"" + std::string(state) + "\"");
            command.target = path(text, "toggle PATH on|off");
        } else if (verb == "slider") {
            command.kind = CommandKind::Slider;
            const std::string_view value = takeLastWord(text);
            double number = 0.0;
            // The largest float is about 3.4e38. The bound keeps the cast below in range, as
            // converting a larger double to float is undefined.
            if (!parseNumber(value, number) || std::fabs(number) > 3.0e38)
                fail("slider needs a number after the path, got \"" + std::string(value) + "\"");
            command.value = static_cast<float>(number);
            command.target = path(text, "slider PATH VALUE");
        } else if (verb == "screenshot") {
            command.kind = CommandKind::Screenshot;
            const std::string_view file = trim(text);
            if (file.empty()) fail("screenshot needs a file name ending in .png");
            // The length test comes first so that the subtraction cannot wrap round, and it also
            // refuses a bare ".png". The ending must be in lower case.
            if (file.size() <= 4 || file.substr(file.size() - 4) != ".png")
                fail("screenshot writes PNG files: the name must end in .png, got \"" + std::string(file) + "\"");
            command.target = std::string(file);
        } else if (verb == "fly") {
            command.kind = CommandKind::FlyTo;
            const std::string_view to = takeWord(text);
            command.rings = to == "rings";
            if (to != "to" && !command.rings)
                fail("expected \"fly to X Y Z [SPEED]\" or \"fly rings [SPEED]\", got \"fly " + std::string(to) + "\"");
            // Only "fly to" carries a position; the optional speed that follows is read the same
            // way for both forms.
            if (!command.rings) {
                command.position.x = coordinate(takeWord(text), "X");
                command.position.y = coordinate(takeWord(text), "Y");
                command.position.z = coordinate(takeWord(text), "Z");
            }
            command.speed = Aerolith::FlightPilot::kDefaultSpeedKmh;
            // Without a speed the default set above stays. "fly to 120 40 -300 80" leaves "80"
            // here, so the speed becomes 80 km/h.
            if (const std::string_view speed = takeWord(text); !speed.empty()) {
                double kmh = 0.0;
                if (!parseNumber(speed, kmh) || kmh <= 0.0 || kmh > kFastestFlight)
                    fail("fly to SPEED must be km/h above 0 and at most " +
                         std::to_string(static_cast<int>(kFastestFlight)) + ", got \"" + std::string(speed) + "\"");
                command.speed = static_cast<float>(kmh);
            }
            noMore(text, command.rings ? "fly rings [SPEED]" : "fly to X Y Z [SPEED]");
        } else if (verb == "land") {
            command.kind = CommandKind::Land;
            noMore(text, "land");
        } else if (verb == "controls") {
            command.kind = CommandKind::Controls;
            const char* names[3] = {"ROLL", "PITCH", "THROTTLE"};
            // The three values travel in `position`, which applyInputCommand reads back as roll,
            // pitch and lift. A missing value is an empty word, which parseNumber refuses, so it
            // needs no check of its own.
            for (int i = 0; i < 3; ++i) {
                const std::string_view word = takeWord(text);
                double number = 0.0;
                // The throttle starts at 0, while roll and pitch run both ways from the middle.
                const double low = i == 2 ? 0.0 : -1.0;
                if (!parseNumber(word, number) || number < low || number > 1.0)
                    fail(std::string("controls ") + names[i] + " must be a number from " + (i == 2 ? "0" : "-1") +
                         " to 1, got \"" + std::string(word) + "\"");
                command.position[i] = static_cast<float>(number);
            }
            noMore(text, "controls ROLL PITCH THROTTLE");
        } else if (verb == "quit") {
            command.kind = CommandKind::Quit;
            noMore(text, "quit");
        } else {
            fail("unknown command \"" + std::string(verb) +
                 "\" (commands: wait, key, stick, mouse, tilt, click, toggle, slider, screenshot, fly, land, controls, quit)");
        }
        return command;
    }

private:
    // Refuses leftover words instead of ignoring them: "land now" fails with the word "now" in the
    // message.
    void noMore(std::string_view rest, const std::string& form) const {
        if (!trim(rest).empty()) fail("unexpected \"" + std::string(trim(rest)) + "\" after " + form);
    }

    // Both ends of the range are allowed, and a value outside it is refused, not clamped.
    float axis(std::string_view word, const char* which) const {
        double value = 0.0;
        if (word.empty()) fail(std::string("stick needs X and Y values from -1 to 1, or \"release\""));
        if (!parseNumber(word, value) || value < -1.0 || value > 1.0)
            fail(std::string("stick ") + which + " must be a number from -1 to 1, got \"" + std::string(word) + "\"");
        return static_cast<float>(value);
    }

    float angle(std::string_view word, const char* which) const {
        double value = 0.0;
        if (word.empty()) fail("tilt needs ROLL and PITCH in degrees, e.g. \"tilt 20 -5\"");
        if (!parseNumber(word, value) || value < -180.0 || value > 180.0)
            fail(std::string("tilt ") + which + " must be degrees from -180 to 180, got \"" + std::string(word) + "\"");
        return static_cast<float>(value);
    }

    // Fractions are accepted. The upper bound is a fixed one, not the window size, so a point may
    // lie outside the window.
    float pixel(std::string_view word, const char* which) const {
        double value = 0.0;
        if (word.empty()) fail("mouse needs X and Y in window pixels from the top left, e.g. \"mouse down 160 560\"");
        if (!parseNumber(word, value) || value < 0.0 || value > kLargestPixel)
            fail(std::string("mouse ") + which + " must be a number of pixels from 0, got \"" + std::string(word) + "\"");
        return static_cast<float>(value);
    }

    float coordinate(std::string_view word, const char* which) const {
        double value = 0.0;
        if (word.empty()) fail("fly to needs X Y Z in metres (and a speed in km/h if wanted), e.g. \"fly to 120 40 -300 80\"");
        if (!parseNumber(word, value) || std::fabs(value) > kLargestCoordinate)
            fail(std::string("fly to ") + which + " must be a number of metres, got \"" + std::string(word) + "\"");
        return static_cast<float>(value);
    }

    // Checks only the form of the path, not whether such an object exists: "World/Play" passes,
    // while "/World", "World/" and "World//Play" are refused.
    std::string path(std::string_view text, const char* form) const {
        const std::string_view p = trim(text);
        if (p.empty()) fail(std::string("expected ") + form + ": the object path is missing");
        std::string result(p);
        if (p.front() == '/' || p.back() == '/' || p.find("//") != std::string_view::npos) {
            // Appended rather than chained with +, which g++ 12 misreads as an overlapping copy.
            std::string message = "\"";
            message += result;
            message += "\" is not an object path: names joined by '/', none of them empty";
            fail(message);
        }
        return result;
    }

    const std::string& file_;
    int line_;
};

}  // namespace

// The first bad line throws, so a caller gets the whole script or none of it. Text with no
// commands gives an empty script.
AutomationScript AutomationScript::parse(std::string_view text, const std::string& name) {
    AutomationScript script;
    // Windows editors start a UTF-8 file with a byte-order mark; it is no part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        // Blank and comment lines are counted too, so the number in an error matches the one an
        // editor shows.
        ++lineNumber;
        size_t end = text.find('\n', start);
        // The last line may lack a newline. `start` then ends up one past the size, which ends the
        // loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A '#' starts a comment anywhere in the line, so no path or file name in a script can
        // contain one.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = trim(line);
        if (!line.empty()) script.commands_.push_back(LineParser(name, lineNumber).parse(line));
    }
    return script;
}

AutomationScript AutomationScript::load(const std::filesystem::path& file) {
    std::error_code ignored;
    // Checked before opening, because on Linux a folder can open as a stream and would then read
    // as an empty script. With the error code a missing file does not throw here but fails at the
    // open below.
    if (std::filesystem::is_directory(file, ignored)) throw ScriptError(file.string() + ": is a folder, not a script file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file.string() + ": cannot read the script file");
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string());
}

// Rounds up, so a wait of 0.05 s at 0.02 s a frame (2.5 frames) takes 3. The negated tests also
// give 0 for NaN.
long framesForWait(double seconds, double frameSeconds) {
    if (!(seconds > 0.0) || !(frameSeconds > 0.0)) return 0;
    // The small subtraction absorbs rounding in the division: a quotient of 3.0000000000000004
    // gives 3 frames, not 4.
    return static_cast<long>(std::ceil(seconds / frameSeconds - 1e-9));
}

// A press and its release are separate commands, so a key or button set down here is not let go by
// this function until the matching command comes.
void applyInputCommand(const ScriptCommand& command) {
    using platform::Input;
    switch (command.kind) {
        case CommandKind::KeyDown: Input::setKey(command.key, true); break;
        case CommandKind::KeyUp: Input::setKey(command.key, false); break;
        case CommandKind::Stick: Input::setStick(command.target, command.stick, true); break;
        case CommandKind::StickRelease: Input::setStick(command.target, {0.0f, 0.0f}, false); break;
        case CommandKind::MouseDown:
        case CommandKind::MouseMove: {
            // Input's pointer is y up from the bottom, the frame of the layout.
            const float height = static_cast<float>(platform::Screen::height());
            // Script pixels count down from the top, so y is flipped: in a window 720 high, "mouse
            // down 160 560" becomes (160, 160). The position is set before the button so that the
            // press happens at the new point.
            Input::setMousePosition({command.point.x, height - command.point.y});
            if (command.kind == CommandKind::MouseDown) Input::setMouseButton(0, true);
            break;
        }
        case CommandKind::MouseUp: Input::setMouseButton(0, false); break;
        case CommandKind::Tilt: Input::setDeviceTilt(command.tilt); break;
        // Widgets are addressed by path, so these three commands do not move the pointer.
        case CommandKind::Click: platform::WidgetAutomation::click(command.target); break;
        case CommandKind::Toggle: platform::WidgetAutomation::setToggle(command.target, command.on); break;
        case CommandKind::Slider: platform::WidgetAutomation::setSlider(command.target, command.value); break;
        case CommandKind::Controls:
            // These values are written directly to the input manager, past the keys and sticks of
            // Input.
            Aerolith::InputManager::roll = command.position.x;
            Aerolith::InputManager::pitch = command.position.y;
            Aerolith::InputManager::lift = command.position.z;
            break;
        case CommandKind::Wait:
        case CommandKind::Quit:
        case CommandKind::FlyTo:
        case CommandKind::Land:
        case CommandKind::Screenshot: break;  // the script runner's and the drivers' own business
    }
}

}  // namespace app
