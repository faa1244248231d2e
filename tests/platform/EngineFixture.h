#pragma once
// A fresh engine per test, with frames driven explicitly.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    platform::Engine engine;

    void frames(int count, double dt = 0.02) {
        for (int i = 0; i < count; ++i) engine.frame(dt);
    }
    // Frames until `seconds` of unscaled time have gone by.
    void run(double seconds, double dt = 0.02) { frames(static_cast<int>(seconds / dt + 0.5), dt); }
};

}  // namespace testing_support
