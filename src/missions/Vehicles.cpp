#include "missions/Vehicles.h"

#include <algorithm>
#include <utility>

#include "common/StoredKeys.h"
#include "common/TimerUtil.h"
#include "platform/diagnostics/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progress/PlayerModel.h"
#include "services/NativeController.h"

namespace {

struct VehicleRow {
    const char* name;
    int32_t price;
    int32_t hoursToUnlock;
    float engine, speed, durability, controls;
    const char* achievementName;
    float contractValueMultipier;
};

// The row's position is the vehicle's id.
// clang-format off
constexpr VehicleRow kVehicles[] = {
    // name                  price    hours engine speed durability controls achievement                    multiplier
    {"Devezorad",                 0,  0,    0.1f,  0.2f,  0.25f,     0.2f,   "achievement_civil_aircraft",  1.0f},
    {"Bell 407GXi Police",        0,  0,    0.1f,  0.25f, 0.25f,     0.25f,  "achievement_civil_aircraft",  1.0f},
    {"HC2 Puma",              55000,  5,    0.12f, 0.3f,  0.25f,     0.28f,  "achievement_piper_pa46",      1.0f},
    {"CH-47 Chinook",         95000,  0,    0.12f, 0.28f, 0.4f,      0.35f,  "achievement_cessba_182",      1.0f},
    {"MH-6 Little Bird",     155000,  0,    0.2f,  0.37f, 0.5f,      0.3f,   "achievement_boeing_777",      1.5f},
    {"Bell AH-1 Cobra",      200000,  0,    0.15f, 0.36f, 0.5f,      0.4f,   "achievement_beach_baron",     1.2f},
    {"AH-64 Apache",         220000,  0,    0.2f,  0.45f, 0.5f,      0.55f,  "achievement_airliner_atr_42", 1.5f},
    {"Mi24 Hind",            320000,  0,    0.3f,  0.53f, 0.7f,      0.63f,  "achievement_boeing_777",      2.0f},
};
// clang-format on

std::unique_ptr<Vehicles>& vehiclesSlot() {
    static std::unique_ptr<Vehicles> catalog;
    return catalog;
}

}  // namespace

Vehicle::Vehicle(int32_t id, std::string name, float engine, float speed, float durability, float controls,
                 int32_t price)
    : id(id),
      name(std::move(name)),
      price(price),
      engine(engine),
      speed(speed),
      durability(durability),
      controls(controls) {}

bool Vehicle::isBought() const { return platform::PlayerPrefs::getInt(StoredKeys::vehicleIsBought(id), 0) == 1; }

bool Vehicle::buy() {
    if (isBought()) return false;
    NativeController::trackEvent("buy_plane_" + name);
    if (!PlayerModel::spendCoins(price)) return false;
    platform::PlayerPrefs::setInt(StoredKeys::vehicleIsBought(id), 1);
    return true;
}

float Vehicle::getRemainingSecondsToUnlock() {
    if (hoursToUnlock == 0) return 0.0f;
    if (!unlockDateCalculated) {
        // instance() records the first start if this is it, so the date read is never missing
        // on a working store. An unreadable one reads as the earliest date: the lock is over,
        // rather than a vehicle the player can never reach.
        unlockDate = PlayerModel::instance().getInstallDate() + platform::TimeSpan::fromHours(hoursToUnlock);
        unlockDateCalculated = true;
    }
    return TimerUtil::getDifferenceFromNow(unlockDate);
}

bool Vehicle::isLocked() { return getRemainingSecondsToUnlock() > 0.0f; }

// The clock format has no negative times (it shows -5 s as "00:0-5"), and a passed unlock date
// leaves nothing to wait for.
std::string Vehicle::getRemainingTimeToUnlock() {
    if (hoursToUnlock == 0) return "";
    return TimerUtil::timeToString(std::max(getRemainingSecondsToUnlock(), 0.0f));
}

Vehicles& Vehicles::instance() {
    auto& catalog = vehiclesSlot();
    if (!catalog) catalog.reset(new Vehicles());
    return *catalog;
}

void Vehicles::resetInstanceForTests() { vehiclesSlot().reset(); }

Vehicles::Vehicles() {
    for (int32_t id = 0; id < static_cast<int32_t>(std::size(kVehicles)); ++id) {
        const VehicleRow& row = kVehicles[id];
        auto vehicle = std::make_unique<Vehicle>(id, row.name, row.engine, row.speed, row.durability, row.controls,
                                                 row.price);
        vehicle->hoursToUnlock = row.hoursToUnlock;
        vehicle->achievementName = row.achievementName;
        vehicle->contractValueMultipier = row.contractValueMultipier;
        // A second row under one name would shift every later index away from its id.
        if (!vehicles.add(row.name, std::move(vehicle))) {
            platform::Log::error(std::string("Vehicles: duplicate vehicle name \"") + row.name + "\"");
        }
    }
    createVehicleNameMap();
}

Vehicle* Vehicles::getByIndex(int32_t index) const {
    const auto name = vehicleNameMap.find(index);
    return name == vehicleNameMap.end() ? nullptr : getByName(name->second);
}

Vehicle* Vehicles::getByName(std::string_view name) const {
    const auto* vehicle = vehicles.find(name);
    return vehicle ? vehicle->get() : nullptr;
}

void Vehicles::createVehicleNameMap() {
    vehicleNameMap.clear();
    int32_t index = 0;
    for (const auto& entry : vehicles) vehicleNameMap.emplace(index++, entry.first);
}
