/*
 * Treats local position, rotation and scale as the source and works out world values through the
 * parents. Setters change the local values and mark the caches stale here and below; getters
 * refill a stale cache by asking the parent, which refreshes the parent's as well. That is why a
 * fully stale transform can have only fully stale descendants, the rule that lets moved() stop
 * early.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace platform {

void Transform::markStale() {
    stale_ = kAllStale;
    for (Transform* child : children_) child->moved();
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (stale_ & kMatrixStale) {
        // A point is scaled, then turned, then moved: with scale 2, no rotation and position
        // (5,0,0), the local point (1,0,0) lands on (7,0,0).
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                                glm::scale(glm::mat4(1.0f), localScale_);
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        stale_ &= ~kMatrixStale;
    }
    return world_;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    moved();
}

Quaternion Transform::rotation() const {
    if (stale_ & kRotationStale) {
        worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        stale_ &= ~kRotationStale;
    }
    return worldRotation_;
}

void Transform::setRotation(const Quaternion& r) {
    // Takes the parent's turn out: a parent at 90 degrees and a wanted 120 about the same axis
    // leave 30 as the local rotation.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
    moved();
}

Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vector3 Transform::transformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    if (stale_ & kInverseStale) {
        // Needs non-zero scales all the way up, since a flattened matrix has no inverse.
        // setPosition() under a parent depends on this too.
        inverseWorld_ = glm::inverse(localToWorldMatrix());
        stale_ &= ~kInverseStale;
    }
    return Vector3(inverseWorld_ * glm::vec4(p, 1.0f));
}

void Transform::translate(const Vector3& delta, Space space) {
    // Self turns delta but does not scale it, so its length is in world units even under a scaled
    // parent.
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion turn = math::euler(eulerDegrees);
    if (space == Space::Self) {
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::lookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - position();
    if (glm::dot(direction, direction) > 1e-12f) setRotation(math::lookRotation(direction, worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    // Refusing itself and its own descendants keeps the hierarchy free of cycles, on which root()
    // and isChildOf() would never end.
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(*this))) return;
    // Read before the link changes, because both depend on the old parent. Scale is not carried
    // over: the local scale stays and lossyScale() may change.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    const Transform* oldParent = parent_;
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markStale();
    if (worldPositionStays) {
        setPosition(worldPosition);
        setRotation(worldRotation);
    }
    // Told last, because this can run component callbacks, which then see the final place.
    World::current().onReparented(*gameObject_, oldParent);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

int Transform::siblingIndex() const {
    if (!parent_) return World::current().rootIndex(*gameObject_);
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first match is taken at each level with no going back: with two children "A" of
        // which only the second holds "B", "A/B" gives null. An empty path gives null too.
        for (const Transform* c : at->children_) {
            if (c->gameObject().name() == name) {
                next = c;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

}  // namespace platform
