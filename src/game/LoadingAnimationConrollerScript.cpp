/*
 * Sets a clip's speed on the player's state for it, then plays that clip by name. The menu's class
 * derives from the global one and adds only its own type description.
 */
#include "game/LoadingAnimationConrollerScript.h"

#include "platform/anim/Animation.h"
#include "platform/content/Fields.h"

void LoadingAnimationConrollerScript::reflect(platform::ClassBuilder<LoadingAnimationConrollerScript>& b) {
    b.field("animation", &LoadingAnimationConrollerScript::animation);
    b.field("animationName", &LoadingAnimationConrollerScript::animationName);
    b.field("animationSpeed", &LoadingAnimationConrollerScript::animationSpeed);
}

// Does nothing without a player. An animationSpeed of 2 runs the clip at double rate.
void LoadingAnimationConrollerScript::start() {
    platform::Animation* player = animation.get();
    if (!player) return;
    // A name the player has no clip for is reported by play().
    if (platform::AnimationState* state = player->state(animationName)) state->speed = animationSpeed;
    player->play(animationName);
}

namespace Aerolith::UI::MainMenu {

void LoadingAnimationConrollerScript::reflect(platform::ClassBuilder<LoadingAnimationConrollerScript>& b) {
    // Takes over the base's three fields, so content sets them the same way on either class.
    b.inherit<::LoadingAnimationConrollerScript>();
}

}  // namespace Aerolith::UI::MainMenu
