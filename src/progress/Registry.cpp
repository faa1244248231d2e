/*
 * Keeps the run's named values in one map per value type; the setters and getters all go through
 * the two helpers put and get.
 */
#include "progress/Registry.h"

namespace {

template <class Map, class V>
void put(Map& map, std::string_view name, V&& value) {
    // Searching by the view first means a std::string key is built only for a new name.
    if (auto it = map.find(name); it != map.end()) {
        it->second = std::forward<V>(value);
    } else {
        map.emplace(std::string(name), std::forward<V>(value));
    }
}

template <class Map>
typename Map::mapped_type get(const Map& map, std::string_view name) {
    auto it = map.find(name);
    // A missing name gives a zero or empty value and, unlike operator[], adds no entry.
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

void Registry::setInt(std::string_view name, int value) { put(integers, name, value); }
void Registry::setFloat(std::string_view name, float value) { put(floats, name, value); }
// Copies the text, so the caller's buffer may go away afterwards.
void Registry::setString(std::string_view name, std::string_view value) { put(strings, name, std::string(value)); }
int Registry::getInt(std::string_view name) { return get(integers, name); }
float Registry::getFloat(std::string_view name) { return get(floats, name); }
std::string Registry::getString(std::string_view name) { return get(strings, name); }

std::string Registry::getSelectedVehicle() { return getString(selectedVehicleName); }
void Registry::setSelectedVehicle(std::string_view name) { setString(selectedVehicleName, name); }

void Registry::clearForTests() {
    integers.clear();
    floats.clear();
    strings.clear();
    vehicleCurrentPosition = platform::Vector3{0.0f};
    cameraRotation = platform::Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
}
