#pragma once
// A checkpoint run: a course of gates (trigger volumes) to fly through, in any order, before the
// time runs out. Each gate counts once per run: it hides itself when passed, and every end of the
// contract shows the whole course again.
//
// The gates are the CheckpointScript objects below the contract (inactive ones too), in
// hierarchy order, collected on first use unless the scene lists them.
//
// A gate's look: its first MeshRenderer is the ring. The gate the course expects next (the first
// unpassed one in course order) is drawn in the highlight colour, the others in the plain one;
// players may still take them in any order.
//
// Designer fields: the base's, checkpoints (optional), ringMaterial, nextRingMaterial.
// Main thread only.
#include <memory>
#include <vector>

#include "contracts/BaseContractScript.h"
#include "platform/core/Object.h"

namespace platform {
class Collider;
class Material;
}  // namespace platform

namespace Aerolith::Contracts {

class CheckpointScript;

class CheckpointContractScript : public BaseContractScript {
public:
    std::vector<platform::Ref<CheckpointScript>> checkpoints;
    std::shared_ptr<platform::Material> ringMaterial;
    std::shared_ptr<platform::Material> nextRingMaterial;

    int getCheckpointsCount();
    // The course in order, filled on first use.
    const std::vector<platform::Ref<CheckpointScript>>& course();
    void resetContract() override;
    void startContract() override;
    platform::Vector3 nextGoal() const override;
    // Index in the course of the first gate still to pass; -1 when none is left.
    int nextCheckpointIndex() const;
    int indexOf(const CheckpointScript& checkpoint) const;
    // Re-colours the rings after a pass.
    void highlightNext();

    static void reflect(platform::ClassBuilder<CheckpointContractScript>& b);

private:
    bool collected_ = false;
};

class CheckpointScript : public platform::Component {
public:
    void disableCheckpoint();
    void onTriggerEnter(platform::Collider& other) override;

    static void reflect(platform::ClassBuilder<CheckpointScript>& b);
};

}  // namespace Aerolith::Contracts
