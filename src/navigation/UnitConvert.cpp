/*
 * Matches unit names as text and scales figures by fixed factors. A speed unit's name leads to its
 * distance unit through getDistanceUnit, and that result is what getDistanceValue expects; the
 * blank for an unknown name then gives a distance of 0.
 */
#include "navigation/UnitConvert.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Aerolith {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Comparing sizes first keeps std::equal from reading past the end of b. The casts matter
    // because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

float UnitConvert::getUserSpeed(std::string_view speedType, float speedValue) {
    if (sameIgnoringCase(speedType, "kmh")) return speedAsKMH(speedValue);
    if (sameIgnoringCase(speedType, "knots")) return speedAsKNOTS(speedValue);
    if (sameIgnoringCase(speedType, "mph")) return speedAsMPH(speedValue);
    return 0.0f;
}

std::string UnitConvert::getDistanceUnit(std::string_view speedType) {
    if (sameIgnoringCase(speedType, "kmh")) return "km";
    if (sameIgnoringCase(speedType, "mph")) return "mi";
    if (sameIgnoringCase(speedType, "knots")) return "nmi";
    return " ";
}

int UnitConvert::getDistanceValue(const platform::Vector3& currentPos, const platform::Vector3& targetPos,
                                  std::string_view distanceUnit) {
    const float kilometres = glm::distance(currentPos, targetPos) / 1000.0f * kWorldScale;
    float value = 0.0f;
    if (distanceUnit == "km") value = kilometres;
    else if (distanceUnit == "mi") value = kilometres * kMilesPerKilometre;
    else if (distanceUnit == "nmi") value = kilometres * kNauticalMilesPerKilometre;
    // Cuts the fraction off instead of rounding: 10000 world units are 56 km, shown as 34 mi
    // (34.8) or 30 nmi (30.2).
    return static_cast<int>(std::trunc(value));
}

}  // namespace Aerolith
