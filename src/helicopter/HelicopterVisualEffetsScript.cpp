/*
 * Turns simple orders, such as a speed from 0 to 1, a flag or a material, into changes on the
 * objects the model's data links to. The reflect functions bind those links to field names, and
 * every setter checks a link before using it, so a model that lacks a part skips that effect.
 * onEnable runs the paint, rotor and cargo setters to set the starting look; smoke and explosion
 * are only ever switched on here.
 */
#include "helicopter/HelicopterVisualEffetsScript.h"

#include "game/GameManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Rendering.h"
#include "progress/HelicopterColorData.h"
#include "progress/HelicopterDataScript.h"

namespace Aerolith::Helicopter {

void HelicopterVisualEffetsScript::AnimationContainer::reflectRecord(
    platform::RecordBuilder<AnimationContainer>& b) {
    // The strings are the keys that the model's data uses, so renaming one means changing the data
    // too; the odd spelling of speedMultiplayer is part of that key.
    b.field("name", &AnimationContainer::name);
    b.field("animation", &AnimationContainer::animation);
    b.field("speedMultiplayer", &AnimationContainer::speedMultiplayer);
    b.field("additionalRotor", &AnimationContainer::additionalRotor);
}

void HelicopterVisualEffetsScript::reflect(platform::ClassBuilder<HelicopterVisualEffetsScript>& b) {
    b.field("fallSmoke", &HelicopterVisualEffetsScript::fallSmoke);
    b.field("explosion", &HelicopterVisualEffetsScript::explosion);
    b.field("renderers", &HelicopterVisualEffetsScript::renderers);
    b.field("rotorAnimatons", &HelicopterVisualEffetsScript::rotorAnimatons);
    b.field("cargoHolder", &HelicopterVisualEffetsScript::cargoHolder);
}

void HelicopterVisualEffetsScript::setRotorSpeed(float value) {
    // An unchanged value returns before the loop, so a caller may write the speed every frame at
    // little cost.
    if (value == currentSpeed_) return;
    currentSpeed_ = value;
    // A spin component plays exactly one clip, so the entry's clip name selects nothing more.
    for (const AnimationContainer& rotor : rotorAnimatons) {
        // Each rotor scales the shared value by its own factor: with a speedMultiplayer of 4, a
        // value of 0.5 plays at speed 2.
        if (platform::SpinAnimation* animation = rotor.animation.get()) animation->speed = rotor.speedMultiplayer * value;
    }
}

void HelicopterVisualEffetsScript::setAdditionalRotors(bool state) {
    for (const AnimationContainer& rotor : rotorAnimatons) {
        if (platform::GameObject* extra = rotor.additionalRotor.get()) extra->setActive(state);
    }
}

void HelicopterVisualEffetsScript::showSmoke() {
    if (platform::GameObject* smoke = fallSmoke.get()) smoke->setActive(true);
}

void HelicopterVisualEffetsScript::showExplosion() {
    if (platform::GameObject* blast = explosion.get()) blast->setActive(true);
}

void HelicopterVisualEffetsScript::setColor(const std::shared_ptr<platform::Material>& material) {
    // Returning before currentMaterial is assigned keeps that field in step with what the
    // renderers show.
    if (!material) return;
    currentMaterial = material;
    for (const platform::Ref<platform::MeshRenderer>& renderer : renderers) {
        if (platform::MeshRenderer* part = renderer.get()) part->material = material;
    }
}

void HelicopterVisualEffetsScript::setCargoHolder(bool state) {
    if (platform::GameObject* holder = cargoHolder.get()) holder->setActive(state);
}

void HelicopterVisualEffetsScript::onEnable() {
    // Either lookup may come back empty, and the renderers then keep the material they already
    // have. As this runs on every enable, a colour set earlier through setColor gives way to the
    // stored paint.
    if (const std::shared_ptr<HelicopterDataScript> data = GameManager::instance().getCurrentHelicopterData()) {
        // material() carries the finish the player stored for this paint.
        if (const std::shared_ptr<HelicopterColorData> paint = data->getHelicopterColorData(-1)) setColor(paint->material());
    }
    setAdditionalRotors(false);
    setCargoHolder(false);
}

}  // namespace Aerolith::Helicopter
