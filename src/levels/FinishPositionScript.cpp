/*
 * Turns the aircraft's presence in the zone into finish events for the goal rule. Each trigger
 * step first checks the layer and that the flight is still on, then onFinalPosition compares speed
 * and heading with the limits, and only then is the rule told. The vehicle is looked up through
 * GameManager at each call, so nothing here holds on to it.
 */
#include "levels/FinishPositionScript.h"

#include <cmath>

#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "progress/GameplayData.h"

namespace {
// The flight speed's sample: metres covered in this long.
constexpr float kSpeedSampleSeconds = 0.5f;
}  // namespace

void FinishPositionScript::onTriggerStay(platform::Collider& other) {
    GameManager& manager = GameManager::instance();
    if (other.gameObject().layer() != platform::Layers::nameToLayer("Player") || manager.isGameFinished) return;
    if (!onFinalPosition()) return;
    if (!manager.isMissionOrTraining() || !GameManager::gameTypeHandler) return;
    // Every step of the stop is reported (the rule may still wait for a checkpoint); the trace
    // tells of the first.
    if (!stopTraced_) platform::Trace::record("level", {{"event", "finish"}, {"object", gameObject().name()}});
    stopTraced_ = true;
    GameManager::gameTypeHandler->enterPositionEvent("finish");
}

float FinishPositionScript::currentFlightSpeed() const {
    const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    const platform::Rigidbody* body = vehicle ? vehicle->gameObject().getComponent<platform::Rigidbody>() : nullptr;
    // Without a vehicle or a body to measure, the shared flight speed stands in.
    if (!body) return GameplayData::instance().flightSpeed;
    // Truncation makes the limit coarse: 1.9 m/s gives 0.95, cut to 0, which passes the default
    // maxSpeed of 0.3, while 2 m/s gives 1 and fails.
    return std::trunc(glm::length(body->velocity()) * kSpeedSampleSeconds);
}

bool FinishPositionScript::onFinalPosition() {
    const platform::Transform* vehicle = GameManager::instance().currentVehicleTransform.get();
    if (!vehicle) return false;
    // Written as a negated comparison so that a NaN speed counts as too fast.
    if (!(currentFlightSpeed() < maxSpeed)) return false;
    const platform::Vector3 a = vehicle->forward();
    const platform::Vector3 b = transform().forward();
    const float cosine = glm::dot(a, b) / (glm::length(a) * glm::length(b));
    // Rounding can push the cosine of two parallel directions just past 1, where acos would return
    // NaN.
    const float angle = glm::degrees(std::acos(glm::clamp(cosine, -1.0f, 1.0f)));
    return angle < maxAngle;
}

void FinishPositionScript::reflect(platform::ClassBuilder<FinishPositionScript>& b) {
    b.field("maxSpeed", &FinishPositionScript::maxSpeed);
    b.field("maxAngle", &FinishPositionScript::maxAngle);
}
