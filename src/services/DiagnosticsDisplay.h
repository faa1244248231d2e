#pragma once
// Set from the command line (--show-fps): every diagnostic display of a scene is drawn (the
// frame rate, the on-screen log), whatever the scene says. Main thread only.
struct DiagnosticsDisplay {
    static inline bool forced = false;
};
