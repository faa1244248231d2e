#pragma once
// Named values shared between components during one run, and where the flown vehicle is. Nothing
// here is saved: every launch starts empty. Integers, floats and strings are kept apart, so the
// same name may hold one of each.
//
// Static state, main thread only.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

class Registry {
public:
    // The vehicle of the older vehicle catalog that is flown (text).
    static constexpr std::string_view selectedVehicleName = "SelectedVehicleName";
    // 1 when the radar must rebuild its markers (a home changed its look, a checkpoint was
    // passed); the radar sets it back to 0 once it has (int).
    static constexpr std::string_view doRadarRefresh = "doRadarRefresh";

    // World position of the vehicle being flown, written every frame by the vehicle itself.
    static inline platform::Vector3 vehicleCurrentPosition{0.0f};
    // World rotation of the aeroplane being flown, written every frame by its flight model.
    static inline platform::Quaternion cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};

    static void setInt(std::string_view name, int value);
    static void setFloat(std::string_view name, float value);
    static void setString(std::string_view name, std::string_view value);
    // 0, 0 and empty text for a name never set.
    static int getInt(std::string_view name);
    static float getFloat(std::string_view name);
    static std::string getString(std::string_view name);

    static std::string getSelectedVehicle();
    static void setSelectedVehicle(std::string_view name);

    // As a new process starts: every map empty, the vehicle at the origin.
    static void clearForTests();

private:
    // std::less<> finds by string_view without building a std::string per read.
    static inline std::map<std::string, int, std::less<>> integers;
    static inline std::map<std::string, float, std::less<>> floats;
    static inline std::map<std::string, std::string, std::less<>> strings;
};
