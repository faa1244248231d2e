/*
 * Takes a checkpoint from its start to its removal and keeps a random chain going. A player
 * collider entering the trigger switches the checkpoint's colliders off and leads to makePassed,
 * which has the parent spawn point put up the next checkpoint, adds the bonus to the GameManager
 * timer and then tells the goal rule. The passed flag set on the way lets the next update shrink
 * and destroy the object. Both components write GameManager's goalPosition, and spawn points reach
 * each other through the doBorn operation, called by name.
 */
#include "levels/CheckpointScript.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "progress/Registry.h"

namespace {

// The goal rule of the flight, while a mission or training flight is under way.
AbstractType* runningRule() {
    // Gives null outside missions and training, once the flight has ended, or when no rule is set,
    // so callers test the result.
    GameManager& manager = GameManager::instance();
    if (!manager.isMissionOrTraining() || manager.isGameFinished) return nullptr;
    return GameManager::gameTypeHandler.get();
}

const platform::Vector3 kVanishDrift{-1.0f, 1.0f, 0.0f};
// This rate and the drift rate are capped at 1 where update uses them, so 2 and 3 both mean the
// whole way in one frame; only a value below 1 would spread the vanishing over several.
constexpr float kShrinkRate = 2.0f;
constexpr float kDriftRate = 3.0f;
constexpr float kGoneScale = 0.01f;

}  // namespace

void CheckpointScript::start() {
    if (!checkpointTransform) checkpointTransform = &transform();
    GameManager::instance().goalPosition = checkpointTransform->position();
    // Relies on setParentPosition having run before start: a spawned checkpoint without its parent
    // would register like a fixed one.
    if (!parentPosition) {
        if (AbstractType* rule = runningRule()) rule->registerCheckpoint();
    }
}

void CheckpointScript::onTriggerEnter(platform::Collider& other) {
    // Testing passed keeps an aircraft with several colliders from counting twice.
    if (passed || other.gameObject().layer() != platform::Layers::nameToLayer("Player")) return;
    std::vector<platform::Collider*> colliders;
    gameObject().getComponentsInChildren(colliders, true);
    for (platform::Collider* collider : colliders) collider->setEnabled(false);
    // A checkpoint that sways or spins stops for its vanishing.
    if (platform::Animator* animator = getComponent<platform::Animator>()) animator->setEnabled(false);
    makePassed();
}

// Has no guard of its own: a second call would add the time and count the pass again, so
// onTriggerEnter tests passed first.
void CheckpointScript::makePassed() {
    if (CheckpointBornPositionScript* parent = parentPosition.get()) parent->sendBornCommandToRandomNearBornPosition();
    GameManager& manager = GameManager::instance();
    const float levelBonus = manager.currentLevel ? manager.currentLevel->checkPointTimeToAdd : 0.0f;
    // The bonus goes in before the rule is told, as a winning pass is rated from the timer:
    // against a reference time of 30 s, 23 s left earns 1 star, but 7 s of bonus makes it 30 s and
    // 3 stars.
    manager.timerTime += timeToAdd + levelBonus;
    Registry::setInt("doRadarRefresh", 1);
    platform::Log::info("Is passed!");
    passed = true;
    // The pass counts for the level: the rule plays the chime and may end the level in a win.
    if (AbstractType* rule = runningRule()) {
        rule->enterPositionEvent("checkpoint");
        platform::Trace::record("level", {{"event", "checkpoint"}, {"object", gameObject().name()},
                                          {"progress", manager.checkPointInfo}, {"timer", manager.timerTime}});
    }
}

void CheckpointScript::update() {
    if (!passed) return;
    platform::Transform* shown = checkpointTransform.get();
    if (!shown) shown = &transform();
    shown->setLocalScale(glm::mix(shown->localScale(), platform::Vector3{0.0f}, std::min(kShrinkRate, 1.0f)));
    if (flyAnimation) {
        const platform::Vector3 from = shown->position();
        // With the factor capped at 1, a checkpoint at (10, 5, 0) moves to (9, 6, 0).
        shown->setPosition(glm::mix(from, from + kVanishDrift, std::min(kDriftRate, 1.0f)));
    }
    // The scale is zero by now, so the object goes in this same update, even if the transform
    // shown belongs to another object.
    if (shown->localScale().x < kGoneScale) platform::destroy(&gameObject());
}

void CheckpointScript::setParentPosition(CheckpointBornPositionScript* parent) { parentPosition = parent; }

void CheckpointScript::reflect(platform::ClassBuilder<CheckpointScript>& b) {
    b.field("timeToAdd", &CheckpointScript::timeToAdd);
    b.field("flyAnimation", &CheckpointScript::flyAnimation);
    b.field("checkpointTransform", &CheckpointScript::checkpointTransform);
}

void CheckpointBornPositionScript::start() {
    std::vector<platform::MeshRenderer*> meshes;
    gameObject().getComponents(meshes);
    for (platform::MeshRenderer* mesh : meshes) mesh->setEnabled(false);
    if (isStarter) sendBornCommandToRandomNearBornPosition();
}

void CheckpointBornPositionScript::sendBornCommandToRandomNearBornPosition() {
    if (nearPositions.empty()) return;
    // The index below needs a draw that leaves out the upper bound: 0, 1 or 2 for three
    // neighbours.
    const int drawn = platform::Random::gameplay().range(0, static_cast<int>(nearPositions.size()));
    platform::GameObject* next = nearPositions[static_cast<size_t>(drawn)].get();
    // A neighbour that no longer exists ends the chain here; there is no second draw.
    if (!next) return;
    // The name must match the operation registered in reflect below.
    for (const auto& component : next->components()) component->callOperation("doBorn");
}

void CheckpointBornPositionScript::doBorn() {
    if (!checkpointPrefab) {
        platform::Log::warning("\"" + gameObject().name() + "\": CheckpointBornPositionScript has no checkpointPrefab");
        return;
    }
    platform::GameObject* born = platform::instantiate(*checkpointPrefab, transform().position(), transform().rotation());
    if (!born) return;
    // This link lets the checkpoint's makePassed come back to this point and continue the chain.
    if (CheckpointScript* checkpoint = born->getComponent<CheckpointScript>()) checkpoint->setParentPosition(this);
    GameManager::instance().goalPosition = transform().position();
}

void CheckpointBornPositionScript::checkPointPassedEvent() { sendBornCommandToRandomNearBornPosition(); }

void CheckpointBornPositionScript::reflect(platform::ClassBuilder<CheckpointBornPositionScript>& b) {
    b.field("checkpointPrefab", &CheckpointBornPositionScript::checkpointPrefab);
    b.field("nearPositions", &CheckpointBornPositionScript::nearPositions);
    b.field("isStarter", &CheckpointBornPositionScript::isStarter);
    b.operation("doBorn", &CheckpointBornPositionScript::doBorn);
    b.operation("checkPointPassedEvent", &CheckpointBornPositionScript::checkPointPassedEvent);
    b.operation("sendBornCommandToRandomNearBornPosition",
                &CheckpointBornPositionScript::sendBornCommandToRandomNearBornPosition);
}

CheckpointScript* nextCheckpointToFly() {
    std::vector<CheckpointScript*> rings;
    platform::findObjectsOfType(rings);
    CheckpointScript* best = nullptr;
    int bestNumber = std::numeric_limits<int>::max();
    for (CheckpointScript* ring : rings) {
        if (ring->passed || !ring->isActiveAndEnabled()) continue;
        const std::string& name = ring->gameObject().name();
        // An unnumbered ring ranks after the numbered ones, yet still below the starting
        // bestNumber, so it can be chosen when nothing else is left.
        int number = std::numeric_limits<int>::max() - 1;
        // The prefix is 11 characters long. Comparing numbers rather than text puts "Checkpoint 2"
        // before "Checkpoint 10".
        if (name.rfind("Checkpoint ", 0) == 0) number = std::atoi(name.c_str() + 11);
        if (number < bestNumber) {
            bestNumber = number;
            best = ring;
        }
    }
    return best;
}
