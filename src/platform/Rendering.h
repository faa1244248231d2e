#pragma once
// What the renderer draws, described as data so that scenes and prefabs can carry it and headless
// runs keep it without drawing. The windowed driver turns these into GPU work.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Enums.h"
#include "platform/Math.h"
#include "platform/Reflection.h"
#include "platform/Resources.h"

namespace platform {

// A surface: base colour with the lit-material finish (smoothness and metal look).
class Material : public Asset {
public:
    Color color;
    float smoothness = 0.5f;
    float metallic = 0.0f;
    Color emission{0.0f, 0.0f, 0.0f, 1.0f};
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

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Cone, Wedge, Plane };

template <>
struct EnumNames<MeshShape> {
    static constexpr std::array<std::string_view, 7> names{"Box", "Cylinder", "Sphere", "Capsule", "Cone", "Wedge", "Plane"};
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
};

}  // namespace platform

