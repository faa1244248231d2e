/*
 * Runs a checkpoint contract as a list of gates whose own active flags record which are passed:
 * active means still to pass, inactive means done. A gate's trigger switches the gate off, reports
 * the pass to ContractsManagerScript and has the contract recolour its rings. Starting and
 * resetting end in the same recolouring. The const lookups read the list as it stands, so course()
 * must have filled it first.
 */
#include "contracts/CheckpointContractScript.h"

#include <string>

#include "audio/SoundEffects.h"
#include "contracts/ContractsManagerScript.h"
#include "platform/content/Fields.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"

namespace Aerolith::Contracts {

// The flag is set even when the search finds nothing, so the hierarchy is searched at most once
// and a list set in the scene is kept as it is.
const std::vector<platform::Ref<CheckpointScript>>& CheckpointContractScript::course() {
    if (!collected_ && checkpoints.empty()) {
        std::vector<CheckpointScript*> found;
        gameObject().getComponentsInChildren(found, true);
        for (CheckpointScript* checkpoint : found) checkpoints.emplace_back(checkpoint);
    }
    collected_ = true;
    return checkpoints;
}

int CheckpointContractScript::getCheckpointsCount() { return static_cast<int>(course().size()); }

// course() comes first because highlightNext() reads the list without filling it.
void CheckpointContractScript::startContract() {
    course();
    BaseContractScript::startContract();
    highlightNext();
}

void CheckpointContractScript::resetContract() {
    BaseContractScript::resetContract();
    // Every gate is switched on before the recolouring; otherwise highlightNext() would still skip
    // the passed ones and not start again at the first.
    for (const platform::Ref<CheckpointScript>& checkpoint : course()) {
        if (CheckpointScript* gate = checkpoint.get()) gate->gameObject().setActive(true);
    }
    highlightNext();
}

// Tests each gate's own flag, not its parents', so an inactive contract object does not make its
// gates look passed. With gates 0 and 2 passed out of three, the result is 1.
int CheckpointContractScript::nextCheckpointIndex() const {
    for (size_t i = 0; i < checkpoints.size(); ++i) {
        const CheckpointScript* gate = checkpoints[i].get();
        if (gate && gate->gameObject().activeSelf()) return static_cast<int>(i);
    }
    return -1;
}

int CheckpointContractScript::indexOf(const CheckpointScript& checkpoint) const {
    for (size_t i = 0; i < checkpoints.size(); ++i) {
        if (checkpoints[i].get() == &checkpoint) return static_cast<int>(i);
    }
    return -1;
}

// A valid index also means the reference was live in that lookup, so it is used without another
// null test.
platform::Vector3 CheckpointContractScript::nextGoal() const {
    const int next = nextCheckpointIndex();
    if (next < 0) return BaseContractScript::nextGoal();
    return checkpoints[static_cast<size_t>(next)]->transform().position();
}

void CheckpointContractScript::highlightNext() {
    const int next = nextCheckpointIndex();
    for (size_t i = 0; i < checkpoints.size(); ++i) {
        CheckpointScript* gate = checkpoints[i].get();
        if (!gate) continue;
        auto* ring = gate->gameObject().getComponentInChildren<platform::MeshRenderer>(true);
        // When no gate is left, next is -1 and matches no index, so every ring gets the plain
        // material. An unset material leaves the ring as it was.
        const std::shared_ptr<platform::Material>& look = static_cast<int>(i) == next ? nextRingMaterial : ringMaterial;
        if (ring && look) ring->material = look;
    }
}

void CheckpointContractScript::reflect(platform::ClassBuilder<CheckpointContractScript>& b) {
    b.inherit<BaseContractScript>();
    b.field("checkpoints", &CheckpointContractScript::checkpoints);
    b.field("ringMaterial", &CheckpointContractScript::ringMaterial);
    b.field("nextRingMaterial", &CheckpointContractScript::nextRingMaterial);
}

void CheckpointScript::disableCheckpoint() { gameObject().setActive(false); }

void CheckpointScript::onTriggerEnter(platform::Collider& other) {
    const int layer = other.gameObject().layer();
    platform::Log::info(platform::Layers::layerToName(layer));
    if (layer != platform::Layers::nameToLayer("Player")) return;
    // A gate reached through a course that is not running (its contract object inactive) cannot
    // fire: inactive objects have no triggers.
    ContractsManagerScript* manager = ContractsManagerScript::instance.get();
    auto* contract = gameObject().getComponentInParent<CheckpointContractScript>();
    const int index = contract ? contract->indexOf(*this) : -1;
    // Must come before the report to the manager: the manager asks for the next goal, which has to
    // skip this gate, and a reset on the last pass would be undone for this gate if it were hidden
    // afterwards.
    disableCheckpoint();
    // The same chime as a mission's checkpoint: the player hears the pass without looking.
    if (Aerolith::SoundEffects* sounds = Aerolith::SoundEffects::instance.get()) Aerolith::SoundEffects::playSound(sounds->checkPointSound);
    if (manager) manager->onCheckpointPassed(index);
    // The course may have been reset by the last pass; recolour what is left either way.
    if (contract && contract->gameObject().activeSelf()) contract->highlightNext();
}

void CheckpointScript::reflect(platform::ClassBuilder<CheckpointScript>&) {}

}  // namespace Aerolith::Contracts
