// Reading automation scripts: every bad line is refused before the run, by file and line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/AutomationScript.h"
#include "input/FlightPilot.h"

using app::AutomationScript;
using app::CommandKind;
using app::ScriptError;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Two lines of comment and a blank line come first, so each bad line is line 4: the count must
// include the lines that hold no command.
const std::string kPreamble = "# a scenario\n\n  # indented comment\n";

// A script line paired with a fragment that its error message must contain. The fragment is
// matched as a substring, so the wording around it may change, but the quoted part is fixed.
struct BadLine {
    std::string line;
    std::string problem;
};

// The numeric rows sit just outside a limit or are no finite number, such as -1.01 for a stick
// that stops at -1, or inf. An object path may contain spaces, so the last word of a toggle or
// slider line is taken as its value first: "toggle on" and "slider 0.5" are therefore refused for
// a missing path and not for a missing value.
const BadLine kBadLines[] = {
    {"jump 3", "unknown command \"jump\""},
    {"wait", "wait needs a number of seconds"},
    {"wait -1", "0 or more"},
    {"wait soon", "\"soon\""},
    {"wait 1 2", "unexpected \"2\""},
    {"wait 2000000", "longer than a run can be"},
    {"key sideways W", "key down NAME"},
    {"key down", "needs a key name"},
    {"key down Banana", "unknown key \"Banana\""},
    {"key up F13", "unknown key \"F13\""},
    {"key down W S", "unexpected \"S\""},
    {"stick rudder 0 0", "unknown stick \"rudder\""},
    {"stick cyclic 1.5 0", "stick X must be a number from -1 to 1"},
    {"stick cyclic 0 -1.01", "stick Y must be a number from -1 to 1"},
    {"stick throttle 0.5", "needs X and Y"},
    {"stick throttle 0 0 0", "unexpected \"0\""},
    {"stick cyclic inf 0", "stick X"},
    {"mouse", "\"mouse down X Y\""},
    {"mouse press 1 2", "\"mouse press\""},
    {"mouse down 10", "mouse needs X and Y"},
    {"mouse move -1 5", "mouse X must be a number of pixels"},
    {"mouse down 5 far", "mouse Y must be a number of pixels"},
    {"mouse up 3 4", "unexpected \"3 4\" after mouse up"},
    {"tilt", "tilt needs ROLL and PITCH"},
    {"tilt 10", "tilt needs ROLL and PITCH"},
    {"tilt 200 0", "tilt ROLL must be degrees from -180 to 180"},
    {"tilt 0 level", "tilt PITCH must be degrees"},
    {"tilt 1 2 3", "unexpected \"3\" after tilt ROLL PITCH"},
    {"click", "the object path is missing"},
    {"click Canvas//Play", "not an object path"},
    {"click /Canvas", "not an object path"},
    {"toggle Canvas/Sound maybe", "\"on\" or \"off\""},
    {"toggle on", "the object path is missing"},
    {"slider Canvas/Volume loud", "slider needs a number"},
    {"slider 0.5", "the object path is missing"},
    {"screenshot", "needs a file name"},
    {"screenshot shot.jpg", "must end in .png"},
    {"quit now", "unexpected \"now\""},
    {"fly", "\"fly to X Y Z [SPEED]\" or \"fly rings [SPEED]\""},
    {"fly rings 90 now", "unexpected \"now\" after fly rings [SPEED]"},
    {"fly 1 2 3", "got \"fly 1\""},
    {"fly to", "fly to needs X Y Z"},
    {"fly to 10 20", "fly to needs X Y Z"},
    {"fly to 10 up 30", "fly to Y must be a number of metres, got \"up\""},
    {"fly to 1e6 0 0", "fly to X must be a number of metres"},
    {"fly to 0 0 nan", "fly to Z must be a number of metres"},
    {"fly to 1 2 3 fast", "fly to SPEED must be km/h above 0 and at most 1000, got \"fast\""},
    {"fly to 1 2 3 0", "fly to SPEED must be km/h above 0"},
    {"fly to 1 2 3 -40", "fly to SPEED must be km/h above 0"},
    {"fly to 1 2 3 5000", "at most 1000"},
    {"fly to 1 2 3 60 now", "unexpected \"now\" after fly to X Y Z [SPEED]"},
    {"land 5", "unexpected \"5\" after land"},
};

TEST(AutomationScript, BadLinesNameTheFileAndLine) {
    for (const BadLine& bad : kBadLines) {
        const std::string text = kPreamble + bad.line + "\nwait 1\n";
        try {
            AutomationScript::parse(text, "cases.txt");
            // A non-fatal failure, so one accepted line does not hide the results of the rows
            // after it. An exception of another type is not caught here and would end the loop.
            ADD_FAILURE() << "accepted \"" << bad.line << "\"";
        } catch (const ScriptError& e) {
            EXPECT_THAT(e.what(), StartsWith("cases.txt:4: ")) << bad.line;
            EXPECT_THAT(e.what(), HasSubstr(bad.problem)) << bad.line;
        }
    }
}

// Fifteen commands stand on fifteen lines, so command n comes from line n + 1. Tilt has its own
// test below, and mouse lines are read in DriverInputTest.cpp.
TEST(AutomationScript, ReadsEveryCommand) {
    // The layout varies on purpose: a Windows line end, comments after a command, a lower-case key
    // name, a leading tab, several spaces before a value, and a last line without a newline. None
    // of it may change the commands.
    const auto script = AutomationScript::parse(
        "wait 0.5   # settle\r\n"
        "key down w\n"
        "key up F12\n"
        "key down 7\n"
        "\t stick cyclic 0.25 -1\n"
        "stick throttle release\n"
        "click Canvas/Main Menu/Play Button\n"
        "toggle Canvas/Sound   off\n"
        "slider Canvas/Master Volume -3\n"
        "screenshot shots/menu one.png\n"
        "fly to 212.5 -30 +40   # a comment\n"
        "fly to 0 20 0 120\n"
        "fly rings 150\n"
        "land\n"
        "quit",
        "all.txt");
    const auto& c = script.commands();
    // This must be an ASSERT: the checks below index up to 14 and would read past the end of a
    // shorter list.
    ASSERT_EQ(c.size(), 15u);
    EXPECT_EQ(c[0].kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
    EXPECT_EQ(c[1].kind, CommandKind::KeyDown);
    EXPECT_EQ(c[1].key, platform::Key::W);
    EXPECT_EQ(c[2].kind, CommandKind::KeyUp);
    EXPECT_EQ(c[2].key, platform::Key::F12);
    EXPECT_EQ(c[3].key, platform::Key::Digit7);
    EXPECT_EQ(c[4].kind, CommandKind::Stick);
    EXPECT_EQ(c[4].target, "cyclic");
    EXPECT_EQ(c[4].stick, platform::Vector2(0.25f, -1.0f));
    EXPECT_EQ(c[5].kind, CommandKind::StickRelease);
    EXPECT_EQ(c[5].target, "throttle");
    // Spaces inside a path are kept and need no quotes, because a click line takes the whole rest
    // of the line as its path.
    EXPECT_EQ(c[6].target, "Canvas/Main Menu/Play Button");
    EXPECT_EQ(c[7].kind, CommandKind::Toggle);
    // The three spaces before "off" separate the value from the path and must not end up in the
    // target, or the lookup would be for another name.
    EXPECT_EQ(c[7].target, "Canvas/Sound");
    EXPECT_FALSE(c[7].on);
    EXPECT_EQ(c[8].target, "Canvas/Master Volume");
    EXPECT_FLOAT_EQ(c[8].value, -3.0f) << "the slider clamps, the script does not";
    EXPECT_EQ(c[9].target, "shots/menu one.png");
    EXPECT_EQ(c[10].kind, CommandKind::FlyTo);
    // A leading plus sign is accepted, and the comment is cut off before the numbers are counted;
    // otherwise its words would be taken for a speed.
    EXPECT_EQ(c[10].position, platform::Vector3(212.5f, -30.0f, 40.0f));
    EXPECT_FLOAT_EQ(c[10].speed, Aerolith::FlightPilot::kDefaultSpeedKmh) << "km/h when the line names none";
    EXPECT_EQ(c[11].position, platform::Vector3(0.0f, 20.0f, 0.0f));
    // A fourth number is the speed: "fly to 0 20 0 120" flies to (0, 20, 0) at 120 km/h.
    EXPECT_FLOAT_EQ(c[11].speed, 120.0f);
    EXPECT_FALSE(c[11].rings);
    EXPECT_EQ(c[12].kind, CommandKind::FlyTo);
    // Flying the rings shares its kind with flying to a point, so code that handles FlyTo has to
    // look at this flag to tell the two apart.
    EXPECT_TRUE(c[12].rings);
    EXPECT_FLOAT_EQ(c[12].speed, 150.0f);
    EXPECT_EQ(c[13].kind, CommandKind::Land);
    EXPECT_EQ(c[14].kind, CommandKind::Quit);
    EXPECT_EQ(c[14].line, 15);
}

// The device held at an attitude, as its accelerometer would report it to the tilt steering.
TEST(AutomationScript, TiltHoldsTheDeviceAtAnAttitude) {
    const auto script = AutomationScript::parse("tilt -30 12.5\ntilt 0 0\n", "tilt.txt");
    ASSERT_EQ(script.commands().size(), 2u);
    EXPECT_EQ(script.commands()[0].kind, CommandKind::Tilt);
    // Input is static state shared by the tests in this binary. Clearing it first means that the
    // tilt reported below can only come from the command, and the reset at the end keeps it from
    // the next test.
    platform::Input::reset();
    app::applyInputCommand(script.commands()[0]);
    EXPECT_TRUE(platform::Input::deviceTiltReported());
    // Roll arrives as x and pitch as y, in degrees, in the order the script line gives them.
    EXPECT_EQ(platform::Input::deviceTilt(), platform::Vector2(-30.0f, 12.5f));
    // The second command replaces the first attitude and does not add to it: after (-30, 12.5),
    // "tilt 0 0" reads as level.
    app::applyInputCommand(script.commands()[1]);
    EXPECT_EQ(platform::Input::deviceTilt(), platform::Vector2(0.0f, 0.0f));
    platform::Input::reset();
}

// A script saved by an editor that writes a byte-order mark reads as the same script; a mark
// anywhere else is a stray character like any other.
TEST(AutomationScript, AByteOrderMarkStartingTheFileIsSkipped) {
    // These three bytes are the byte-order mark in UTF-8.
    const std::string mark = "\xEF\xBB\xBF";
    const auto script = AutomationScript::parse(mark + "wait 1\r\nquit\n", "bom.txt");
    ASSERT_EQ(script.commands().size(), 2u);
    EXPECT_EQ(script.commands()[0].kind, CommandKind::Wait);
    EXPECT_EQ(script.commands()[1].line, 2);

    // A mark directly before a comment: if it were left in place, the line would no longer start
    // with "#" and its first bytes would be read as a command.
    const auto commented = AutomationScript::parse(mark + "# first\nquit\n", "bom.txt");
    ASSERT_EQ(commented.commands().size(), 1u);

    try {
        AutomationScript::parse("wait 1\n" + mark + "quit\n", "bom.txt");
        ADD_FAILURE() << "a mark inside the file was accepted";
    } catch (const ScriptError& e) {
        EXPECT_THAT(e.what(), StartsWith("bom.txt:2: "));
    }
}

TEST(AutomationScript, WaitsTakeWholeFramesRoundedUp) {
    struct Case {
        double seconds, frame;
        long frames;
    };
    const Case cases[] = {
        {1.0, 1.0 / 45.0, 45}, {0.1, 1.0 / 45.0, 5}, {0.3, 0.1, 3},  {0.7, 0.1, 7},
        {0.14, 0.02, 7},       {0.25, 0.25, 1},      {0.26, 0.25, 2}, {0.0, 0.02, 0}, {0.001, 0.02, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(app::framesForWait(c.seconds, c.frame), c.frames) << c.seconds << " at " << c.frame;
}

TEST(AutomationScript, AMissingFileIsNamed) {
    // No line number is expected here, since there is no text to count lines in; the path and the
    // reason are enough.
    EXPECT_THAT([] { AutomationScript::load("/no/such/file.txt"); },
                ::testing::ThrowsMessage<ScriptError>(HasSubstr("/no/such/file.txt: cannot read")));
}

}  // namespace
