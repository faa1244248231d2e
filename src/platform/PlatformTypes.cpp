/*
 * Gathers the platform's content types into the TypeRegistry through one call. Physics, audio,
 * layout and animation each bring their own registration function, which runs first; the types
 * without one are added here directly. A new component or asset class that content should name has
 * to be added here or in one of those functions.
 */
#include "platform/PlatformTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/content/Fields.h"
#include "platform/content/SharedValues.h"
#include "platform/gui/Joystick.h"
#include "platform/gui/Layout.h"
#include "platform/gui/TextMesh.h"
#include "platform/gui/Widgets.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "platform/video/VideoPlayer.h"

namespace platform {

void registerPlatformTypes() {
    registerPhysicsTypes();
    registerAudioTypes();
    registerLayoutTypes();
    registerAnimTypes();
    // The Selectable base is not registered: it only carries the interactable switch that Button,
    // Toggle and Slider share.
    TypeRegistry::add<Button>();
    TypeRegistry::add<Toggle>();
    TypeRegistry::add<Slider>();
    TypeRegistry::add<Text>();
    TypeRegistry::add<Joystick>();
    TypeRegistry::add<Vector2Variable>();
    TypeRegistry::add<BoolVariable>();
    TypeRegistry::add<UIImage>();
    TypeRegistry::add<ColorTween>();
    TypeRegistry::add<Material>();
    TypeRegistry::add<Sprite>();
    TypeRegistry::add<MeshRenderer>();
    TypeRegistry::add<NightLights>();
    TypeRegistry::add<Camera>();
    TypeRegistry::add<LensFlare>();
    TypeRegistry::add<Light>();
    TypeRegistry::add<PuffEmitter>();
    TypeRegistry::add<TextMesh>();
    TypeRegistry::add<SpinAnimation>();
    TypeRegistry::add<VideoClip>();
    TypeRegistry::add<VideoPlayer>();
}

}  // namespace platform
