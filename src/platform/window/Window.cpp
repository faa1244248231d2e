/*
 * Opens the SDL window with its OpenGL context and turns SDL's events into Input's keys, mouse,
 * touches, sticks and tilt. Window::open fills a State step by step and returns the finished
 * Window; when a later step fails, the half-filled one is dropped and its destructor releases what
 * was made so far. After that a frame is poll, drawing, swap: poll first drains the event queue,
 * then samples the pads and the accelerometer once. State keeps the SDL handles and what open
 * learned about the context, while size, fullscreen and refresh rate are asked of SDL on each
 * call, so they follow a resize without bookkeeping.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/diagnostics/Log.h"
#include "platform/gui/GuiLayer.h"

namespace platform {
namespace {

// Indexed by SDL_Scancode. Scan codes name the key's place, not its letter, which is what a
// flight layout (WASD and the arrows) needs on every keyboard layout.
constexpr std::array<Key, SDL_NUM_SCANCODES> kScancodeKeys = [] {
    // The table starts zeroed, so a scan code with no line below maps to the Key of value 0.
    // Key::None has to stay that value for keyFromScancode to report keys the game does not know.
    std::array<Key, SDL_NUM_SCANCODES> keys{};
    keys[SDL_SCANCODE_UP] = Key::Up;
    keys[SDL_SCANCODE_DOWN] = Key::Down;
    keys[SDL_SCANCODE_LEFT] = Key::Left;
    keys[SDL_SCANCODE_RIGHT] = Key::Right;
    keys[SDL_SCANCODE_ESCAPE] = Key::Escape;
    keys[SDL_SCANCODE_SPACE] = Key::Space;
    keys[SDL_SCANCODE_RETURN] = Key::Return;
    keys[SDL_SCANCODE_KP_ENTER] = Key::Return;
    // Counts on both enums listing the letters A to Z without gaps: SDL_SCANCODE_A + 3 is the D
    // key and gets Key::A + 3. A value put between the letters of Key would shift the ones after
    // it.
    for (int i = 0; i < 26; ++i) keys[SDL_SCANCODE_A + i] = static_cast<Key>(static_cast<int>(Key::A) + i);
    // SDL numbers the digit row 1..9 then 0, as the keys sit.
    keys[SDL_SCANCODE_0] = Key::Digit0;
    // Digit1 to Digit9 must be consecutive in Key, as F1 to F12 must be for the next loop. Digit0
    // is set by itself above, so its place in the enum does not matter.
    for (int i = 0; i < 9; ++i) keys[SDL_SCANCODE_1 + i] = static_cast<Key>(static_cast<int>(Key::Digit1) + i);
    for (int i = 0; i < 12; ++i) keys[SDL_SCANCODE_F1 + i] = static_cast<Key>(static_cast<int>(Key::F1) + i);
    return keys;
}();

// Controllers open at once; more than this are left closed.
constexpr size_t kMaxPads = 4;

// SDL's axis runs from -32768 to 32767. Dividing by 32767 makes full positive travel exactly 1,
// but takes -32768 slightly past -1, which the clamp cuts off. No dead zone is applied here.
float axisValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    return std::clamp(static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f, -1.0f, 1.0f);
}

// SDL's y axes point down; the game's stick pushed away is forward and climb.
Vector2 stickValue(SDL_GameController* pad, SDL_GameControllerAxis x, SDL_GameControllerAxis y) {
    // A stick pushed fully away reads -32767 on SDL's y axis, which axisValue makes -1 and the
    // minus sign turns into 1.
    return {axisValue(pad, x), -axisValue(pad, y)};
}

// Enough to compare how far two sticks are pushed, since squaring keeps the order; it saves the
// square root.
float lengthSquared(Vector2 v) { return v.x * v.x + v.y * v.y; }

// SDL numbers the buttons left, middle, right, while Input gets left 0, right 1, middle 2, so the
// number can't be passed on by subtracting one. Other buttons give -1, which poll still hands to
// Input.
int mouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

// The range check comes before the lookup because the table has exactly SDL_NUM_SCANCODES entries;
// a negative or too large code gives Key::None.
Key keyFromScancode(int scancode) {
    return scancode >= 0 && scancode < SDL_NUM_SCANCODES ? kScancodeKeys[static_cast<size_t>(scancode)] : Key::None;
}

// The view points at text SDL owns, so nothing is to be freed. Out-of-range codes give an empty
// view without asking SDL.
std::string_view scancodeName(int scancode) {
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

int scancodeCount() { return SDL_NUM_SCANCODES; }

DisplayOrientation orientationOf(SDL_DisplayOrientation o) {
    switch (o) {
        case SDL_ORIENTATION_PORTRAIT: return DisplayOrientation::Portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return DisplayOrientation::PortraitFlipped;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return DisplayOrientation::LandscapeFlipped;
        // The game is played sideways; a display that does not say is taken as turned that way.
        default: return DisplayOrientation::Landscape;
    }
}

// Keeps SDL's types out of Window.h. The raw handles are owned here but State has no destructor:
// ~Window closes them, and null means not open.
struct Window::State {
    SDL_Window* window = nullptr;
    SDL_Sensor* accelerometer = nullptr;
    // Set at the first attempt to open the sensor, whether or not it works, so a failure is logged
    // once and not tried again each poll.
    bool accelerometerTried = false;
    // The recline the device was held at when the gyroscope came on: its rest, pitch 0.
    std::optional<float> restRecline;
    SDL_GLContext context = nullptr;
    // What the context really got, not what was asked for; 0 when no multisampling is in use.
    int samples = 0;
    bool software = false;
    std::string renderer;
    // A null entry is a free slot. Unplugging leaves a hole that the next pad fills, so a pad's
    // position says nothing about the order of plugging in.
    std::array<SDL_GameController*, kMaxPads> pads{};

    // Compares instance ids, which stay with a pad while it is plugged in. A device index is only
    // its current place in SDL's list and must be converted first, as openPad does.
    bool ownsPad(SDL_JoystickID id) const {
        return std::any_of(pads.begin(), pads.end(), [id](SDL_GameController* pad) {
            return pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
        });
    }

    // Takes a device index, not an instance id. The ownsPad test matters because SDL also queues
    // an "added" event for pads present at start, which open has opened already; without it one
    // pad would take two slots.
    void openPad(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex) || ownsPad(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
        auto slot = std::find(pads.begin(), pads.end(), nullptr);
        if (slot == pads.end()) return;
        *slot = SDL_GameControllerOpen(deviceIndex);
        // A failed open has written null into the slot, which leaves it free for the next pad.
        if (!*slot) return;
        const char* name = SDL_GameControllerName(*slot);
        Log::info(std::string("game controller plugged in: ") + (name ? name : "unnamed"));
        Input::setGamepadConnected(true);
    }

    // Takes the instance id that SDL sends on removal. An id that no slot holds, such as that of a
    // pad left closed because the slots were full, closes nothing.
    void closePad(SDL_JoystickID id) {
        for (SDL_GameController*& pad : pads) {
            if (!pad || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) != id) continue;
            SDL_GameControllerClose(pad);
            pad = nullptr;
            Log::info("game controller unplugged");
        }
        // Worked out from the remaining slots, because pulling one of two pads must leave the
        // gamepad reported as connected.
        Input::setGamepadConnected(std::any_of(pads.begin(), pads.end(), [](SDL_GameController* p) { return p; }));
    }

    // Opened the first time the game steers by tilt, so a game that never does leaves it alone.
    void readAccelerometer() {
        if (!Input::gyroscopeEnabled() || !Input::accelerometerPresent()) return;
        if (!accelerometer && !accelerometerTried) {
            accelerometerTried = true;
            for (int i = 0; i < SDL_NumSensors() && !accelerometer; ++i) {
                if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer = SDL_SensorOpen(i);
            }
            if (!accelerometer) Log::warning(std::string("the accelerometer could not be opened: ") + SDL_GetError());
        }
        if (!accelerometer) return;
        SDL_SensorUpdate();
        float data[3] = {};
        // Without a reading the function leaves before setDeviceTilt, so Input keeps the tilt of
        // the last good one.
        if (SDL_SensorGetData(accelerometer, data, 3) != 0) return;
        const int display = SDL_GetWindowDisplayIndex(window);
        const DisplayOrientation orientation =
            orientationOf(display >= 0 ? SDL_GetDisplayOrientation(display) : SDL_ORIENTATION_UNKNOWN);
        const Vector2 attitude = attitudeFromGravity({data[0], data[1], data[2]}, orientation);
        // An all-zero reading carries no gravity, hence no attitude. Leaving here keeps it from
        // being taken as the rest position just below.
        if (attitude.x == 0.0f && attitude.y == 0.0f && data[0] == 0.0f && data[1] == 0.0f && data[2] == 0.0f) return;
        // The first usable reading becomes the rest and reports pitch 0 itself. With a rest of
        // 0.6, a later recline of 0.8 is sent as about 0.2. The sideways part, x, is passed on
        // without a rest of its own.
        if (!restRecline) restRecline = attitude.y;
        Input::setDeviceTilt({attitude.x, attitude.y - *restRecline});
    }

    void closeAllPads() {
        for (SDL_GameController*& pad : pads) {
            if (pad) SDL_GameControllerClose(pad);
            pad = nullptr;
        }
        Input::setGamepadConnected(false);
    }

    // With several pads the stick pushed furthest counts, so whichever pad is in hand steers.
    void readPads() const {
        // Both sticks start centred and are written even when no pad is open, so Input's sticks
        // fall back to zero once the last pad is gone.
        Vector2 left{0.0f, 0.0f}, right{0.0f, 0.0f};
        constexpr SDL_GameControllerButton kFaces[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                       SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
        bool faces[4] = {};
        for (SDL_GameController* pad : pads) {
            if (!pad) continue;
            // A face button counts as down while any open pad holds it, so letting go on one pad
            // does not release it if another still presses it.
            for (int i = 0; i < 4; ++i) faces[i] = faces[i] || SDL_GameControllerGetButton(pad, kFaces[i]) != 0;
            const Vector2 l = stickValue(pad, SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
            const Vector2 r = stickValue(pad, SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
            // The whole vector is taken from one pad, not the larger x and y of several: (0.6, 0)
            // against (0, 0.8) gives (0, 0.8). On a tie the earlier slot stays.
            if (lengthSquared(l) > lengthSquared(left)) left = l;
            if (lengthSquared(r) > lengthSquared(right)) right = r;
        }
        Input::setGamepadStick(GamepadStick::Left, left);
        Input::setGamepadStick(GamepadStick::Right, right);
        // The loop index doubles as the GamepadButton value, so kFaces has to keep the order of
        // that enum.
        for (int i = 0; i < 4; ++i) Input::setGamepadButton(static_cast<GamepadButton>(i), faces[i]);
    }

    // Flips SDL's y, which counts down from the top edge: in a window 720 high, y 100 becomes 620.
    // It uses the window's size, not the drawable's, because SDL gives mouse positions in window
    // units.
    Vector2 toPixels(int x, int y) const {
        int w = 1, h = 1;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(x), static_cast<float>(h - y)};
    }
};

Window::Window() : state_(std::make_unique<State>()) {}

// Also runs for a window that open gave up on, hence the null checks. Order matters: pads and
// sensor are closed before their subsystems quit, and the context goes before its window.
Window::~Window() {
    state_->closeAllPads();
    if (state_->accelerometer) SDL_SensorClose(state_->accelerometer);
    if (state_->context) SDL_GL_DeleteContext(state_->context);
    if (state_->window) SDL_DestroyWindow(state_->window);
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

// Goes from display to context to pads, each step needing the one before. Once `result` exists, a
// plain return of nullptr cleans up through ~Window; before that, the failure path must shut SDL
// down itself.
std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& whyNot) {
    // The click that focuses the window should also press what it lands on.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
#ifdef __linux__
    // Without a desktop session SDL would only probe the console and its invisible drivers,
    // printing the display libraries' complaints on the way.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        whyNot = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        whyNot = std::string("no display (") + SDL_GetError() + ")";
        SDL_Quit();
        return nullptr;
    }
    std::unique_ptr<Window> result(new Window());
    State& s = *result->state_;
    // SDL falls back to its invisible drivers when no display answers; a player without a
    // display is better served by the headless run. Tests ask for them by name.
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=offscreen, driver and request agree and the window opens. With the
    // variable unset, the same driver is SDL's own fallback and is refused.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        whyNot = "no display (only SDL's " + std::string(driver) + " driver answered)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::info(std::string("no game controllers: ") + SDL_GetError());
    // Phones and tablets report their accelerometer as a sensor; a desktop has none.
    bool accelerometer = false;
    // Only asks for the sensors' types and opens none; readAccelerometer does that later. If the
    // subsystem fails to start, the accelerometer simply counts as absent.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        for (int i = 0; i < SDL_NumSensors(); ++i) accelerometer = accelerometer || SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL;
    }
    Input::setAccelerometerPresent(accelerometer);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // One try at window and context together. The attributes must be set before SDL_CreateWindow,
    // which picks the pixel format from them; a retry with another sample count therefore needs a
    // new window, and a failed try destroys its own.
    auto attempt = [&](int samples) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Without multisampling the renderer draws its 3D picture into a target of its own
        // and hands the window finished pixels, so the window needs no depth buffer: a
        // software driver copies and blends into a window without one on its fast path.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, samples > 0 ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        s.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(settings.width, 1), std::max(settings.height, 1), flags);
        if (!s.window) return false;
        s.context = SDL_GL_CreateContext(s.window);
        if (s.context) return true;
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    };
    const int samples = std::max(settings.samples, 0);
    if (!attempt(samples)) {
        // Copied before the second attempt, whose SDL calls could replace the message; both texts
        // below report why the first try failed.
        const std::string error = SDL_GetError();
        if (samples == 0 || !attempt(0)) {
            whyNot = "no OpenGL 3.3 core context (" + error + ")";
            return nullptr;
        }
        Log::info("the display offers no " + std::to_string(samples) + "x multisampling (" + error +
                  "): drawing without anti-aliasing");
    }
    // Can only be asked with a context current, which SDL_GL_CreateContext has seen to. The number
    // is major times ten plus minor: 31 is version 3.1 and is turned away.
    if (epoxy_gl_version() < 33) {
        whyNot = "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) + "." +
                 std::to_string(epoxy_gl_version() % 10) + ", the game needs 3.3";
        return nullptr;
    }
    int gotSamples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &gotSamples);
    s.samples = samples > 0 ? gotSamples : 0;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    s.renderer = renderer ? renderer : "unknown";
    // Judged by the driver's name alone, so a software renderer matching none of these three words
    // counts as hardware.
    s.software = s.renderer.find("llvmpipe") != std::string::npos || s.renderer.find("softpipe") != std::string::npos ||
                 s.renderer.find("Software") != std::string::npos;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) s.openPad(i);
    // Something calm to look at while the first scene loads, instead of whatever was in memory.
    glClearColor(0.05f, 0.07f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear went to the back buffer and shows up only with this swap.
    SDL_GL_SwapWindow(s.window);
    return result;
}

WindowEvents Window::poll(GuiLayer* gui) {
    State& s = *state_;
    WindowEvents events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The GUI sees the event before Input does, and Input still gets it whatever the GUI makes
        // of it.
        if (gui) gui->processEvent(&e);
        switch (e.type) {
            case SDL_QUIT: events.closeRequested = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: events.closeRequested = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: events.focusLost = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: events.focusGained = true; break;
                    // SDL sends this for size changes made by the program as well as by the user,
                    // so a fullscreen switch is reported too.
                    case SDL_WINDOWEVENT_SIZE_CHANGED: events.resized = true; break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped here, so a held key reaches Input as one press and F11
                // held down toggles once.
                if (e.key.repeat) break;
                const Key key = keyFromScancode(e.key.keysym.scancode);
                const bool down = e.type == SDL_KEYDOWN;
                if (down && key == Key::F11) setFullscreen(!fullscreen());
                Input::setKey(key, down);
                break;
            }
            case SDL_MOUSEMOTION: Input::setMousePosition(s.toPixels(e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                Input::setMousePosition(s.toPixels(e.button.x, e.button.y));
                Input::setMouseButton(mouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL:
                Input::addMouseScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const float w = static_cast<float>(width()), h = static_cast<float>(height());
                // SDL gives fingers as fractions of the window with y down. In a 1280 by 720
                // window, (0.25, 0.25) becomes (320, 540). Lifting the finger sends its last
                // position with false.
                Input::setTouch(static_cast<int64_t>(e.tfinger.fingerId), {e.tfinger.x * w, (1.0f - e.tfinger.y) * h},
                                e.type != SDL_FINGERUP);
                break;
            }
            // The same field, `which`, holds a device index when a pad is added but an instance id
            // when it is removed, as openPad and closePad expect.
            case SDL_CONTROLLERDEVICEADDED: s.openPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: s.closePad(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (s.ownsPad(e.cbutton.which) && e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                    Input::setKey(Key::Escape, e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default: break;
        }
    }
    // Sampled after the queue is empty, so pads added or removed in this poll are already counted
    // in or out.
    s.readPads();
    s.readAccelerometer();
    return events;
}

void Window::swap() { SDL_GL_SwapWindow(state_->window); }

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(state_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(state_->window, &w, &h);
    return h;
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(state_->window, &w, &h);
    return h;
}

int Window::samples() const { return state_->samples; }

// SDL's desktop fullscreen flag contains this bit, so the test holds for the mode setFullscreen
// uses.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(state_->window) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(state_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::warning(std::string("fullscreen could not be switched: ") + SDL_GetError());
}

void Window::setVsync(bool on) {
    // A failure is logged only when vsync was wanted. The swap interval belongs to the current GL
    // context, so this is called with the window's context current.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) Log::info(std::string("no vsync: ") + SDL_GetError());
}

int Window::refreshRate() const {
    SDL_DisplayMode mode{};
    // A failed query gives 0 as well, the same answer as a display that does not tell its rate.
    return SDL_GetWindowDisplayMode(state_->window, &mode) == 0 ? mode.refresh_rate : 0;
}

bool Window::softwareRenderer() const { return state_->software; }
std::string_view Window::rendererName() const { return state_->renderer; }

std::string_view Window::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    // SDL returns null while no video driver is running, and a string_view must not be built from
    // null.
    return name ? name : "";
}

// Both handles stay owned by the Window and are invalid once it is destroyed.
void* Window::nativeWindow() const { return state_->window; }
void* Window::nativeContext() const { return state_->context; }

}  // namespace platform
