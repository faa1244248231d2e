#pragma once
// What the renderer draws, described as data so that scenes and prefabs can carry it and headless
// runs keep it without drawing. The windowed driver turns these into GPU work.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Enums.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

// What the shader paints over a material's colour, from where a pixel lies on its shape rather
// than from more geometry:
// - Facade: a box as a building, its walls in floors and window columns fitted to the box's
//   size, glass by day and a pattern of lit windows at night that differs from box to box.
//   Only boxes take it; other shapes draw plain.
// - Foam: a ring (the torus) as surf, dense at its inner edge and fading out in broken streaks
//   towards its outer edge; always blended.
// - Shallows: a ring as the light water off a beach, solid at its inner part and fading evenly
//   into the sea over its outer metres; always blended.
enum class SurfacePattern { None, Facade, Foam, Shallows };

template <>
struct EnumNames<SurfacePattern> {
    static constexpr std::array<std::string_view, 4> names{"None", "Facade", "Foam", "Shallows"};
};

// A surface: base colour with the lit-material finish (smoothness and metal look).
class Material : public Asset {
public:
    Color color;
    float smoothness = 0.5f;
    float metallic = 0.0f;
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
    SurfacePattern pattern = SurfacePattern::None;
    static void reflect(ClassBuilder<Material>& b);

    // The standard lit material's property names, so game code reads as designed:
    // "_Glossiness" is the smoothness, "_Metallic" the metal look.
    void setFloat(std::string_view property, float value);
    float getFloat(std::string_view property) const;
};

// A picture for the interface: a texture file under content/ (PNG), or a flat colour when none.
class Sprite : public Asset {
public:
    std::string texture;
    Color tint;
    static void reflect(ClassBuilder<Sprite>& b);
};

// A lost picture shows as a flat colour rather than stopping the game.
template <>
inline constexpr bool kStandInWhenMissing<Sprite> = true;

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Cone, Wedge, Plane, Torus };

template <>
struct EnumNames<MeshShape> {
    static constexpr std::array<std::string_view, 8> names{"Box", "Cylinder", "Sphere", "Capsule", "Cone", "Wedge", "Plane",
                                                         "Torus"};
};

// A procedural mesh drawn at its object: the size is the shape's bounding box in local metres.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vector3 size{1.0f};
    std::shared_ptr<Material> material;
    bool castShadows = true;
    static void reflect(ClassBuilder<MeshRenderer>& b);
};

// How much ground-like mottling a surface of that bounding radius gets (0..1): wide plain
// surfaces show speed and height to a pilot, a helicopter's paint stays clean.
inline float surfaceDetailFor(float radius) { return std::clamp((radius - 10.0f) / 30.0f, 0.0f, 1.0f); }

// Static scenery of one material merged into one mesh when its island loads, so that a block's
// kerbstones, poles and roof plant cost one draw rather than one each. Vertices are in the
// object's own frame. The triangles up to `nearIndexCount` are the full shapes; those after
// it, when there are any, the same parts coarser, drawn beyond `farDistance`. Past
// `drawDistance` (0: no limit) nothing is drawn, and the whole batch goes once `partRadius`,
// its largest part's bounding radius, would be smaller than a pixel, as each part would on its
// own. Built in code, never read from content.
//
// Boxes of a Facade material keep their windows: the pattern is drawn from each box's own size
// and place, so every vertex carries them in `boxes` (kBoxFloats a vertex, in step with
// `vertices`): where the vertex lies on its unit box (xyz), the mottling its box would get on its
// own, the box's size in world metres (xyz) and its centre's x and z in the object's frame.
// Empty for every other batch.
class MergedMesh : public Component {
public:
    static constexpr size_t kBoxFloats = 9;
    std::shared_ptr<Material> material;
    bool castShadows = true;
    float detail = 0.0f;                // the mottling its parts would get (surfaceDetailFor)
    std::vector<float> vertices;        // position xyz, normal xyz
    std::vector<float> boxes;           // see above; empty unless the batch is of facades
    std::vector<uint32_t> indices;
    uint32_t nearIndexCount = 0;
    float farDistance = 0.0f;
    float drawDistance = 0.0f;
    Vector3 boundsMin{0.0f}, boundsMax{0.0f};
    float partRadius = 0.0f;
    // Bumped by whoever changes the triangles, so the renderer uploads them again.
    uint32_t revision = 0;
};

// Small lights that only show at night: street lamps, runway edge and threshold lights. Each
// point is a glowing dot `size` metres across in the picture, drawn all in one go; nothing is
// lit by them. Points are in the object's own frame; by day, and in headless runs, nothing is
// drawn at all.
class NightLights : public Component {
public:
    std::vector<Vector3> points;
    Color color{1.0f, 0.82f, 0.55f, 1.0f};  // sRGB
    float size = 1.5f;
    static void reflect(ClassBuilder<NightLights>& b);
};

// The glow a bright light leaves on the picture when it is in view: a soft halo round the disc
// and a faint ring, both in the light's colour.
class LensFlare : public Asset {
public:
    float brightness = 1.0f;  // 0 draws nothing
    float size = 1.0f;        // scales the halo's spread
    Color tint;               // multiplies the light's colour
    static void reflect(ClassBuilder<LensFlare>& b);
};

enum class LightShadows { None, Hard, Soft };

template <>
struct EnumNames<LightShadows> {
    static constexpr std::array<std::string_view, 3> names{"None", "Hard", "Soft"};
};

// A directional light: it shines along its object's forward (+z). The renderer lights the scene
// with the first enabled one as its sun, draws its disc in the sky and its flare when in view;
// without any, a default sun lights the scene so that nothing is drawn black.
class Light : public Component {
public:
    Color color{1.0f, 0.95f, 0.86f, 1.0f};  // sRGB
    float intensity = 2.6f;                 // multiplies the colour, in linear light
    // The quality settings can only lower this: a light with shadows off casts none on any preset.
    LightShadows shadows = LightShadows::Soft;
    std::shared_ptr<LensFlare> flare;       // may be empty: no flare
    static void reflect(ClassBuilder<Light>& b);

    void onEnable() override;
    void onDisable() override;
    // The sun: the first enabled light, or null.
    static Light* main();
};

// How the sky, the fill light and the haze look: a process-wide setting like the quality
// settings, which the game changes with the time of day; the next frame uses it. Colours are sRGB.
struct RenderSettings {
    // True until the game sets a look: the sky, fog and fill light then follow the background
    // colour of the scene's camera (a black intro stays black), and the values below are unused.
    bool followCamera = true;
    Color skyZenith{0.29f, 0.46f, 0.79f, 1.0f};
    Color skyHorizon{0.45f, 0.62f, 0.85f, 1.0f};
    // The fill light from the sky on every surface, on top of the sun.
    Color ambientLight{0.49f, 0.58f, 0.72f, 1.0f};
    float ambientIntensity = 1.0f;
    // Distance fog; it should match the horizon, where the sky shows through it.
    Color fogColor{0.45f, 0.62f, 0.85f, 1.0f};
    // Where the fog has all but closed (98 %); the camera's far plane ends it sooner.
    float fogDistance = 1800.0f;
    // 0..1: how many stars the night sky shows.
    float starAmount = 0.0f;
    // 0..1: how much the light's disc reads as the moon (pale, cratered, no flare).
    float moonAmount = 0.0f;
    // 0..1: how much the lit windows and the night lights show; 0 draws none of them.
    float nightLights = 0.0f;

    static RenderSettings& current();
    // Back to the defaults above, as a scene that sets nothing expects.
    static void reset();
};

// How the last 3D picture was seen, for drawing things at world positions over it.
struct RenderView {
    bool valid = false;      // true while the last picture was drawn through a camera
    glm::mat4 viewProjection{1.0f};
    float focalY = 1.0f;     // the projection's y scale: 1 / tan(half the vertical field of view)
    Vector3 eye{0.0f};       // where the camera stood

    static RenderView& last();
    // Where a world point lands in GUI pixels (y down) on a `width` x `height` screen, with its
    // distance in front of the camera; false when it is behind the camera or nothing was drawn.
    bool project(const Vector3& world, float width, float height, Vector2& pixel, float& depth) const;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.45f, 0.62f, 0.85f, 1.0f};
    int depth = 0;  // the enabled camera with the highest depth draws the view
    static void reflect(ClassBuilder<Camera>& b);
};

// A looping turn about a local axis, the way a rotor animation clip plays; `speed` scales it
// like an animation's playback speed.
class SpinAnimation : public Component {
public:
    Vector3 axis{0.0f, 1.0f, 0.0f};
    float degreesPerSecond = 720.0f;
    float speed = 1.0f;
    void update() override;
    static void reflect(ClassBuilder<SpinAnimation>& b);

private:
    // The last frame's turn: the world's coins and roofs spin by the same step every frame, and
    // its sine and cosine were a tenth of a headless frame.
    float lastStep_ = 0.0f;
    Vector3 lastAxis_{0.0f};
    Quaternion lastTurn_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace platform

