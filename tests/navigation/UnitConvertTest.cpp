// Display units: the unit names as the settings give them, and distances on the world's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "navigation/UnitConvert.h"

namespace {

using Aerolith::UnitConvert;
using platform::Vector3;

TEST(UnitConvert, SpeedsConvertFromKmhByAnyCaseOfTheUnitName) {
    struct Case {
        std::string unit;
        float expected;
    };
    const std::vector<Case> cases = {
        {"kmh", 100.0f}, {"KMH", 100.0f}, {"mph", 62.1371f}, {"MPH", 62.1371f},
        {"Knots", 53.9957f}, {"km", 0.0f}, {"", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_FLOAT_EQ(UnitConvert::getUserSpeed(c.unit, 100.0f), c.expected);
    }
}

TEST(UnitConvert, EachSpeedUnitHasItsDistanceUnit) {
    EXPECT_EQ(UnitConvert::getDistanceUnit("kmh"), "km");
    EXPECT_EQ(UnitConvert::getDistanceUnit("MPH"), "mi");
    EXPECT_EQ(UnitConvert::getDistanceUnit("knots"), "nmi");
    EXPECT_EQ(UnitConvert::getDistanceUnit("furlongs"), " ");
}

TEST(UnitConvert, DistancesAreWholeDisplayUnitsOnTheWorldScale) {
    struct Case {
        float metres;
        std::string unit;
        int expected;
    };
    const std::vector<Case> cases = {
        {1000.0f, "km", 5},   // 5.6
        {1000.0f, "mi", 3},   // 3.48
        {1000.0f, "nmi", 3},  // 3.02
        {178.0f, "km", 0},    // 0.997: still under one
        {179.0f, "km", 1},    // 1.002
        {1000.0f, "KM", 0},   // distance units are spelt exactly
        {1000.0f, " ", 0},
        {0.0f, "km", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.metres) + " " + c.unit);
        // Diagonal, so the distance is the 3D one and not one axis.
        const float side = c.metres / std::sqrt(3.0f);
        const Vector3 from{10.0f, 20.0f, 30.0f};
        EXPECT_EQ(UnitConvert::getDistanceValue(from, from + Vector3{side, side, side}, c.unit), c.expected);
    }
}

}  // namespace
