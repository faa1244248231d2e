#pragma once
// A level's checkpoints. A checkpoint is a trigger volume the aircraft flies through; passing it
// adds its bonus time and the level's to the level timer, tells the radar to rebuild its markers
// and reports the pass to the flight's goal rule. It vanishes on the frame after, drifting up
// and aside as it shrinks to nothing.
//
// A checkpoint placed in the level's scenery announces itself to the goal rule before the first
// frame, so the rule knows how many the level holds. One spawned by a random chain does not: its
// chain never ends, and the rule counts the passes it needs.
//
// A random chain: spawn points (CheckpointBornPositionScript, invisible) name their neighbours.
// The starter spawns the first checkpoint at a random neighbour; passing a checkpoint makes the
// point that spawned it spawn the next at one of its own neighbours, and so on. A point without
// neighbours ends the chain after its checkpoint.
//
// Main thread only.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Collider;
class GameObject;
class Prefab;
class Transform;
}  // namespace platform

class CheckpointBornPositionScript;

class CheckpointScript : public platform::Component {
public:
    float timeToAdd = 0.0f;   // seconds of bonus time
    bool flyAnimation = true; // drifts away as it vanishes
    bool passed = false;
    // What is seen of the checkpoint; its own transform when not set.
    platform::Ref<platform::Transform> checkpointTransform;
    // The spawn point that made this checkpoint, when a random chain did.
    platform::Ref<CheckpointBornPositionScript> parentPosition;

    void start() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;

    void makePassed();
    void setParentPosition(CheckpointBornPositionScript* parent);

    static void reflect(platform::ClassBuilder<CheckpointScript>& b);
};

// The ring to fly through next: a fixed course's lowest-numbered one not yet passed (its rings
// are named "Checkpoint <n>" in flying order), or the one a random chain has just put up; none
// when every ring shown is passed. Searches the world: call it when a ring is passed, not every
// frame.
CheckpointScript* nextCheckpointToFly();

class CheckpointBornPositionScript : public platform::Component {
public:
    std::shared_ptr<platform::Prefab> checkpointPrefab;  // carries a CheckpointScript
    std::vector<platform::Ref<platform::GameObject>> nearPositions;
    bool isStarter = false;

    void start() override;
    // Asks a neighbour, drawn at random, to spawn the next checkpoint; none without neighbours.
    void sendBornCommandToRandomNearBornPosition();
    // Spawns a checkpoint here, facing as this point faces, and makes it the level's goal.
    void doBorn();
    void checkPointPassedEvent();

    static void reflect(platform::ClassBuilder<CheckpointBornPositionScript>& b);
};
