/*
 * Prepares the world through the game manager on awake, then runs loadVehicle shortly after start.
 * Outside missions and training that step makes sure a vehicle is selected.
 */
#include "game/Set_Hellicopter_in_Controller.h"

#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "progress/Registry.h"

void Set_Hellicopter_in_Controller::reflect(platform::ClassBuilder<Set_Hellicopter_in_Controller>& b) {
    b.operation("loadVehicle", &Set_Hellicopter_in_Controller::loadVehicle);
}

std::string Set_Hellicopter_in_Controller::safeGetSelectedVehicleName() {
    std::string name = Registry::getSelectedVehicle();
    if (name.empty()) {
        // The default is also stored, so later reads of the registry find the same name.
        name = GameManager::instance().defaultPlane;
        Registry::setSelectedVehicle(name);
    }
    return name;
}

void Set_Hellicopter_in_Controller::awake() { GameManager::instance().awakeGame(); }

// Delayed by 0.01 s and called by name, which must match the operation registered in reflect.
void Set_Hellicopter_in_Controller::start() { invoke("loadVehicle", 0.01f); }

void Set_Hellicopter_in_Controller::loadVehicle() {
    GameManager& manager = GameManager::instance();
    if (manager.isMissionOrTraining()) {
        manager.getCurrentLevel();
    } else {
        safeGetSelectedVehicleName();
    }
    TimerUtil::pause();
    TimerUtil::release();
}
