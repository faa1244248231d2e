#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// World values are composed from the parents on demand.
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {

class GameObject;

enum class Space { World, Self };

class Transform final : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p) {
        localPosition_ = p;
        moved();
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& r) {
        localRotation_ = glm::normalize(r);
        moved();
    }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s) {
        localScale_ = s;
        moved();
    }
    Vector3 localEulerAngles() const { return math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vector3& degrees) {
        localRotation_ = math::euler(degrees);
        moved();
    }

    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& r);
    Vector3 eulerAngles() const { return math::eulerAngles(rotation()); }
    void setEulerAngles(const Vector3& degrees) { setRotation(math::euler(degrees)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * math::forward; }
    Vector3 right() const { return rotation() * math::right; }
    Vector3 up() const { return rotation() * math::up; }

    glm::mat4 localToWorldMatrix() const;
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

    void translate(const Vector3& delta, Space space = Space::Self);
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void lookAt(const Vector3& target, const Vector3& worldUp = math::up);

    Transform* parent() const { return parent_; }
    // Keeps the world position and rotation unless told otherwise.
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    // A direct child by name, or a path of names joined by '/'; inactive children included.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

private:
    friend class GameObject;
    friend class World;
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}

    // This transform and everything under it have moved in the world. A transform whose cache is
    // stale has stale descendants too, so the walk stops where it meets one.
    void moved() {
        if (stale_ != kAllStale) markStale();
    }
    void markStale();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};

    // The world matrix, its inverse and the world rotation, worked out when first read after a
    // move of this transform or of one above it. Reading them is most of what a frame does with
    // transforms, and most transforms stand still; each is the same product of the same numbers
    // the walk through the parents would give, so nothing read from them changes.
    enum : uint8_t { kMatrixStale = 1, kInverseStale = 2, kRotationStale = 4, kAllStale = 7 };
    mutable uint8_t stale_ = kAllStale;
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 inverseWorld_{1.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace platform
