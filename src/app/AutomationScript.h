#pragma once
// The automation script of a headless (or windowed) run: one command a line, read whole before
// the run starts so that a typo fails at once instead of minutes into a run.
//
//   # comments start with '#', anywhere on a line; blank lines are fine
//   wait 2.5                      seconds of unscaled time, in whole frames (rounded up)
//   key down W                    Up Down Left Right Escape Space Return A..Z 0..9 F1..F12
//   key up W
//   stick cyclic 0.5 -1           holds an on-screen stick at a deflection, each axis -1..1
//   stick throttle release        (an on-screen stick keeps its knob inside its circle)
//   mouse down 160 560            left button down at window pixels from the top left, as a
//   mouse move 200 520              screenshot shows them; move drags with the button as it is
//   mouse up                      left button up where the pointer is
//   tilt 20 -5                    holds the device at that roll and pitch in degrees (-180..180),
//                                 as its accelerometer would report it: the tilt steering reads it
//   click Canvas/Menu/Play        object names from the scene root joined by '/'
//   toggle Canvas/Settings/Sound on|off
//   slider Canvas/Settings/Volume 0.75
//   screenshot menu.png           the next picture drawn; later lines wait for the frame after it
//   fly to 120 40 -300 [80]       the pilot flies the helicopter to that world point (metres), at
//                                 the speed in km/h (default 60); later lines wait for it to get
//                                 there (app/ScriptPilot.h), taking off first from the ground
//   fly rings [80]                an aeroplane: through the level's rings one after another, as a
//                                 random chain puts them up too, each again if it was missed;
//                                 later lines wait until none is left
//   land                          the pilot sets it down below where it is; later lines wait
//                                 (an aeroplane: on the nearest runway, see app/ScriptPilot.h)
//   controls 0.2 -0.5 1           an aeroplane's roll, pitch (+ nose down) and throttle, held
//                                 until changed; the pilot lets go of an aeroplane it holds
//   quit
//
// Object names may contain spaces: the path is everything between the command and its value.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace app {

enum class CommandKind {
    Wait, KeyDown, KeyUp, Stick, StickRelease, MouseDown, MouseMove, MouseUp, Tilt, Click, Toggle, Slider, Screenshot, FlyTo, Land, Controls, Quit
};

struct ScriptCommand {
    CommandKind kind = CommandKind::Quit;
    int line = 0;
    double seconds = 0.0;                 // Wait
    platform::Key key = platform::Key::None;  // KeyDown, KeyUp
    std::string target;                   // stick name, object path or screenshot file
    platform::Vector2 stick{0.0f, 0.0f};  // Stick
    platform::Vector2 point{0.0f, 0.0f};  // MouseDown, MouseMove: pixels, y down from the top
    platform::Vector2 tilt{0.0f, 0.0f};   // Tilt: roll and pitch, degrees
    bool on = false;                      // Toggle
    float value = 0.0f;                   // Slider
    platform::Vector3 position{0.0f};     // FlyTo: world point, metres; Controls: roll, pitch, throttle
    float speed = 0.0f;                   // FlyTo: km/h
    bool rings = false;                   // FlyTo: through the level's rings, not to a point
};

// "FILE:LINE: what is wrong" (or "FILE: what is wrong" when the file cannot be read).
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AutomationScript {
public:
    // Throws ScriptError for the first bad line; `name` is what the messages call the file.
    static AutomationScript parse(std::string_view text, const std::string& name);
    static AutomationScript load(const std::filesystem::path& file);

    const std::vector<ScriptCommand>& commands() const { return commands_; }

private:
    std::vector<ScriptCommand> commands_;
};

// How many frames of `frameSeconds` a wait of `seconds` takes: whole frames, rounded up, with a
// tolerance so that 0.3 s at 0.1 s a frame is 3 frames and not 4.
long framesForWait(double seconds, double frameSeconds);

// Applies a command that acts on input or on a widget (keys, sticks, mouse, tilt, click, toggle, slider), the
// same in every driver; the drivers handle waits, screenshots and quit themselves.
void applyInputCommand(const ScriptCommand& command);

}  // namespace app
