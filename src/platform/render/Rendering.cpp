/*
 * Names the fields of the render components and assets for reflection, and keeps the state that
 * the drawing side shares: the enabled lights, the current settings and the last view. Lights join
 * and leave their list as they are enabled and disabled, and the front one is the sun. The
 * settings and the view are function-local statics, built at the first call and the same object
 * for every caller afterwards. SpinAnimation keeps its last turn and reuses it while step and axis
 * stay the same.
 */
#include "platform/render/Rendering.h"

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Screen.h"

namespace platform {

void Material::reflect(ClassBuilder<Material>& b) {
    b.field("color", &Material::color).field("smoothness", &Material::smoothness);
    b.field("metallic", &Material::metallic).field("emission", &Material::emission);
    b.field("pattern", &Material::pattern);
}

void NightLights::reflect(ClassBuilder<NightLights>& b) {
    b.field("points", &NightLights::points).field("color", &NightLights::color).field("size", &NightLights::size);
}

void Sprite::reflect(ClassBuilder<Sprite>& b) { b.field("texture", &Sprite::texture).field("tint", &Sprite::tint); }

void MeshRenderer::reflect(ClassBuilder<MeshRenderer>& b) {
    b.field("shape", &MeshRenderer::shape).field("size", &MeshRenderer::size);
    b.field("material", &MeshRenderer::material).field("castShadows", &MeshRenderer::castShadows);
}

void LensFlare::reflect(ClassBuilder<LensFlare>& b) {
    b.field("brightness", &LensFlare::brightness).field("size", &LensFlare::size).field("tint", &LensFlare::tint);
}

void Light::reflect(ClassBuilder<Light>& b) {
    b.field("color", &Light::color).field("intensity", &Light::intensity);
    b.field("shadows", &Light::shadows).field("flare", &Light::flare);
}

namespace {
// Enabled lights in the order they came on; a handful at most.
std::vector<Light*>& enabledLights() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

// Appending keeps the order of enabling: a light switched off and on again goes to the back, and
// the next in line becomes the sun.
void Light::onEnable() { enabledLights().push_back(this); }
// Must undo onEnable, since main() hands out these raw pointers without checking them.
void Light::onDisable() { std::erase(enabledLights(), this); }
Light* Light::main() { return enabledLights().empty() ? nullptr : enabledLights().front(); }

RenderSettings& RenderSettings::current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::reset() { current() = RenderSettings{}; }

RenderView& RenderView::last() {
    static RenderView view;
    return view;
}

bool RenderView::project(const Vector3& world, float width, float height, Vector2& pixel, float& depth) const {
    if (!valid) return false;
    const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
    // Points level with the eye or behind it have a w of about zero or less; dividing by that
    // would blow up or mirror them onto the screen.
    if (clip.w <= 1e-3f) return false;
    // Clip range -1..1 becomes pixels with y flipped: on 1280x720, x/w = 0.5 and y/w = 0.5 land at
    // (960, 180).
    pixel = {(clip.x / clip.w * 0.5f + 0.5f) * width, (0.5f - clip.y / clip.w * 0.5f) * height};
    depth = clip.w;
    return true;
}

void Camera::reflect(ClassBuilder<Camera>& b) {
    b.field("fieldOfView", &Camera::fieldOfView).field("nearClipPlane", &Camera::nearClipPlane);
    b.field("farClipPlane", &Camera::farClipPlane).field("backgroundColor", &Camera::backgroundColor);
    b.field("depth", &Camera::depth);
}

void SpinAnimation::reflect(ClassBuilder<SpinAnimation>& b) {
    b.field("axis", &SpinAnimation::axis).field("degreesPerSecond", &SpinAnimation::degreesPerSecond);
    b.field("speed", &SpinAnimation::speed);
}

void Material::setFloat(std::string_view property, float value) {
    // Any other property name is ignored here, and getFloat answers 0 for it.
    if (property == "_Glossiness") smoothness = value;
    if (property == "_Metallic") metallic = value;
}

float Material::getFloat(std::string_view property) const {
    if (property == "_Glossiness") return smoothness;
    if (property == "_Metallic") return metallic;
    return 0.0f;
}

void SpinAnimation::update() {
    if (speed == 0.0f) return;
    const float step = degreesPerSecond * speed * Time::deltaTime();
    // Exact comparison is enough: a difference only costs a rebuild. At 720 degrees per second,
    // speed 1 and a 0.02 s frame, the step is 14.4 degrees.
    if (step != lastStep_ || axis != lastAxis_) {
        lastTurn_ = math::angleAxis(step, axis);
        lastStep_ = step;
        lastAxis_ = axis;
    }
    // Multiplying on the right turns about the object's own axis, on top of the rotation it
    // already has.
    transform().setLocalRotation(transform().localRotation() * lastTurn_);
}

}  // namespace platform
