/*
 * Registers the clip asset together with the two components that play it, Animation and Animator.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/content/Fields.h"

namespace platform {

void registerAnimTypes() {
    TypeRegistry::add<AnimationClip>();
    TypeRegistry::add<Animation>();
    TypeRegistry::add<Animator>();
}

}  // namespace platform
