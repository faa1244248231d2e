#pragma once
// The older catalog of eight helicopters, from before the helicopter data assets: ratings, a
// price in coins, an optional unlock delay counted from the first start of the game, an
// achievement name and a contract value multiplier. The game manager steps from the selected
// vehicle to the next one by index. Built in code on first use; only the bought flags are
// stored (StoredKeys::vehicleIsBought), so the catalog itself never changes.
//
// Main thread only. The unlock and purchase calls use PlayerModel, and so a running engine.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "missions/InsertionOrderedMap.h"
#include "platform/diagnostics/DateTime.h"

class Vehicle {
public:
    Vehicle(int32_t id, std::string name, float engine, float speed, float durability, float controls,
            int32_t price);

    int32_t id = 0;                 // index in the catalog
    std::string name;               // key in the catalog and display name
    int32_t price = 0;              // coins
    int32_t hoursToUnlock = 0;      // after the first start; 0: never locked
    float engine = 0.0f;            // ratings, 0..1
    float speed = 0.0f;
    float durability = 0.0f;
    float controls = 0.0f;
    std::string achievementName;
    float contractValueMultipier = 1.0f;
    // First start + hoursToUnlock, worked out on first use and kept for the run.
    bool unlockDateCalculated = false;
    platform::DateTime unlockDate;

    bool isBought() const;
    // Takes the price from the player's coins and marks the vehicle bought. False, with nothing
    // changed, when the coins are short or the vehicle is already owned: owning it twice would
    // only cost the price again.
    bool buy();
    // Whole seconds until the vehicle unlocks; 0 when it is never locked, negative once the
    // unlock date has passed.
    float getRemainingSecondsToUnlock();
    bool isLocked();
    // The remaining time as the game clock shows it ("4:59:59", "12:05"); "" for a vehicle that is
    // never locked, "00:00" once the lock is over.
    std::string getRemainingTimeToUnlock();
};

using VehicleMap = InsertionOrderedMap<std::unique_ptr<Vehicle>>;

class Vehicles {
public:
    static Vehicles& instance();

    // None outside 0 .. vehicleCount() - 1, or for a name not in the catalog.
    Vehicle* getByIndex(int32_t index) const;
    Vehicle* getByName(std::string_view name) const;
    bool isKeyExist(std::string_view key) const { return vehicles.contains(key); }
    int32_t vehicleCount() const { return static_cast<int32_t>(vehicles.size()); }
    // Name to vehicle, in catalog order.
    const VehicleMap& getLevels() const { return vehicles; }
    const std::map<int32_t, std::string>& getVehicleNameMap() const { return vehicleNameMap; }
    void createVehicleNameMap();

    // A fresh catalog, as in a new process: unlock dates are worked out again.
    static void resetInstanceForTests();

private:
    Vehicles();

    VehicleMap vehicles;
    std::map<int32_t, std::string> vehicleNameMap;
};
