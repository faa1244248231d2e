#include "platform/PlatformTypes.h"

#include "platform/Effects.h"
#include "platform/Fields.h"
#include "platform/Joystick.h"
#include "platform/Rendering.h"
#include "platform/SharedValues.h"
#include "platform/Widgets.h"

namespace platform {

void registerPlatformTypes() {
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
    TypeRegistry::add<Camera>();
    TypeRegistry::add<LensFlare>();
    TypeRegistry::add<Light>();
    TypeRegistry::add<PuffEmitter>();
    TypeRegistry::add<TextMesh>();
    TypeRegistry::add<SpinAnimation>();
}

}  // namespace platform
