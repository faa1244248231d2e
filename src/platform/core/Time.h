#pragma once
// Game time as the components see it. Scaled time stops while the time scale is 0 (the game is
// paused exactly then); unscaled time always runs, so menus and the pause page keep working.
namespace platform {

class Time {
public:
    // Scaled frame time; inside fixedUpdate, the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    // Seconds of scaled time since the engine started.
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    // Negative values are refused with a log line and the old scale kept.
    static void setTimeScale(float scale);
    static int frameCount();
    // Longest frame the game clock advances by; a longer stall is treated as this long.
    static float maximumDeltaTime();
    static void setMaximumDeltaTime(float seconds);
    static bool inFixedStep();
};

class Application {
public:
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);
    // Asks the driver to end the game loop after the current frame.
    static void quit();
    static bool quitRequested();
};

}  // namespace platform
