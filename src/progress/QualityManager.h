#pragma once
// The automatic graphics level: chosen by the performance monitor from the frame rate the game
// achieves, on top of the player's own quality setting, and stored by name so that the next run
// starts where this one settled.
//
// Static state, main thread only.
#include <array>
#include <string_view>

#include "platform/core/Enums.h"

class QualityManager {
public:
    enum class QualityMode { NONE = 0, LOW = 1, NORMAL = 2, HIGH = 3, BEST = 4 };

    // The level used while none is stored.
    static inline QualityMode defaultMode = QualityMode::HIGH;

    // The stored level; a stored name that is no level reads as defaultMode (logged).
    static QualityMode currentMode();
    // Stores the level and records it as applied in this run.
    static void setCurrentMode(QualityMode mode);

    // Applies the stored level.
    static void setQualitySettings();
    // Configures the engine for `mode` unless it is the level last applied in this run, then
    // stores it. NONE configures nothing but is stored; a value beyond BEST is refused (logged)
    // and nothing is stored, since it has no name to store.
    static void setQualitySettings(QualityMode mode);

    // The share of the preset's render scale a level draws the 3D picture at.
    static float renderScaleShare(QualityMode mode);

    // As a new process starts: nothing applied yet.
    static void resetForTests();

private:
    // The level last applied in this run; NONE until the first application, which therefore
    // always configures the engine.
    static inline QualityMode _currentMode = QualityMode::NONE;
};

template <>
struct platform::EnumNames<QualityManager::QualityMode> {
    static constexpr std::array<std::string_view, 5> names{"NONE", "LOW", "NORMAL", "HIGH", "BEST"};
};
