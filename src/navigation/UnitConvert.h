#pragma once
// Conversions between the game's speed and distance figures and the unit the player chose. The
// unit arrives as text, the name of a SpeedType value ("kmh", "mph", "knots", any case); each
// speed unit has its distance unit ("km", "mi", "nmi"). One metre of world space counts as 5.6
// metres on the displays, so that the islands read as far apart as they look.
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace Aerolith {

class UnitConvert {
public:
    static constexpr float kWorldScale = 5.6f;
    static constexpr float kMilesPerKilometre = 0.621371f;
    static constexpr float kNauticalMilesPerKilometre = 0.539957f;

    static float speedAsKMH(float unit) { return unit; }
    static float speedAsMPH(float unit) { return unit * kMilesPerKilometre; }
    static float speedAsKNOTS(float unit) { return unit * kNauticalMilesPerKilometre; }

    // speedValue in km/h converted into the named unit (any case); 0 for an unknown name.
    static float getUserSpeed(std::string_view speedType, float speedValue);
    // "km", "mi" or "nmi" for a speed unit (any case); a single blank for an unknown name.
    static std::string getDistanceUnit(std::string_view speedType);
    // Whole display units between two world positions; the unit must be spelt exactly ("km",
    // "mi", "nmi"), anything else gives 0.
    static int getDistanceValue(const platform::Vector3& currentPos, const platform::Vector3& targetPos,
                                std::string_view distanceUnit);
};

}  // namespace Aerolith
