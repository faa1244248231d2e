// Contacts into notifications: Bullet's manifolds are read after the step into pairs of
// colliders, compared with the pairs of the step before, and the differences delivered to the
// components in the order of the pairs' collider ids, so two runs of a scene hear the same
// things in the same order whatever order Bullet kept its manifolds in.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using namespace physics_detail;

namespace {

// Lexicographic order on the two keys: (2, 9) comes before (3, 4), and (3, 4) before (3, 7). The
// sort and the walk over old and new pairs must both use it, or the walk would miss matches.
bool pairLess(uint64_t loA, uint64_t hiA, uint64_t loB, uint64_t hiB) { return loA != loB ? loA < loB : hiA < hiB; }

// Empty when the collider is static or sits on the body's own object, so that deliver does not
// tell the same object twice.
ObjectId bodyObjectOf(const ColliderRecord& collider) {
    if (!collider.body || collider.body->object == collider.object) return {};
    return collider.body->object->id();
}

// Taken from the start of the step because the solver has already changed the body's current
// velocity by the time contacts are read. Static geometry counts as standing still.
Vector3 velocityOf(const ColliderRecord& collider) {
    return collider.body ? collider.body->stepStartVelocity : Vector3(0.0f);
}

// The cast is unchecked: the id must have come from an object of type T. An id that no longer
// resolves gives null, which callers have to test.
template <class T>
T* resolveAs(ObjectId id) {
    return static_cast<T*>(ObjectTable::resolve(id));
}

}  // namespace

// Keeps ids instead of pointers, since a handler may destroy either side before the event is
// delivered. The body objects are noted now because an exit may be delivered after a collider has
// left its body.
PendingEvent PhysicsWorld::pairEvent(EventKind kind, const PairState& pair) const {
    PendingEvent event{};
    event.kind = kind;
    event.lo = pair.lo->componentId;
    event.hi = pair.hi->componentId;
    event.loBodyObject = bodyObjectOf(*pair.lo);
    event.hiBodyObject = bodyObjectOf(*pair.hi);
    return event;
}

// Works in three passes: contact points become samples with a fixed lo/hi side, sorted samples are
// grouped into pairs, and the pairs are compared with those of the last step to fill events_ and
// contacts_ for deliverEvents.
void PhysicsWorld::gatherContacts() {
    samples_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        // Bullet keeps a manifold while only the bounding boxes overlap, so one without points is
        // no contact.
        if (count == 0) continue;
        const btCollisionObject* body0 = manifold->getBody0();
        const btCollisionObject* body1 = manifold->getBody1();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderRecord* a = colliderAt(body0, point.m_index0);
            ColliderRecord* b = colliderAt(body1, point.m_index1);
            if (!a || !b || a == b) continue;
            // The smaller key is always lo. Without this a pair could change identity when Bullet
            // swaps its bodies, and would seem to end and begin again.
            const bool swapped = b->sortKey < a->sortKey;
            // Bullet's normal points from body1 to body0.
            const Vector3 normal = fromBt(point.m_normalWorldOnB);
            ContactSample sample;
            sample.lo = swapped ? b : a;
            sample.hi = swapped ? a : b;
            sample.loKey = sample.lo->sortKey;
            sample.hiKey = sample.hi->sortKey;
            // Unique per point, as j stays below MANIFOLD_CACHE_SIZE: with a cache of 4, point 2
            // of manifold 3 gets 14. It settles ties within a pair, which std::sort would
            // otherwise leave in no particular order.
            sample.order = static_cast<uint32_t>(i) * MANIFOLD_CACHE_SIZE + static_cast<uint32_t>(j);
            sample.distance = point.getDistance();
            sample.impulse = point.getAppliedImpulse();
            // Bullet pushes body0 along each friction direction by its impulse. Only directions the
            // solver used this step carry an impulse; the others are left unset, so skip them.
            btVector3 friction{0, 0, 0};
            if (point.m_appliedImpulseLateral1 != 0) friction += point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1;
            if (point.m_appliedImpulseLateral2 != 0) friction += point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
            // The sum so far is what body0 received. Negated when body0 is hi, it becomes what lo
            // received, matching the normal, which is turned to point towards lo.
            sample.friction = swapped ? -fromBt(friction) : fromBt(friction);
            sample.point = fromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            sample.normal = swapped ? -normal : normal;
            samples_.push_back(sample);
        }
    }
    // Puts all samples of a pair next to each other, even from several manifolds; the grouping
    // below relies on that.
    std::sort(samples_.begin(), samples_.end(), [](const ContactSample& x, const ContactSample& y) {
        if (x.loKey != y.loKey || x.hiKey != y.hiKey) return pairLess(x.loKey, x.hiKey, y.loKey, y.hiKey);
        return x.order < y.order;
    });

    // The pairs touching now. A trigger counts only real overlap; Bullet also keeps points a
    // little apart, which would fire a trigger early.
    nextPairs_.clear();
    for (size_t s = 0; s < samples_.size();) {
        size_t e = s;
        bool overlap = false;
        while (e < samples_.size() && samples_[e].loKey == samples_[s].loKey &&
               samples_[e].hiKey == samples_[s].hiKey) {
            // One overlapping point is enough: distances 0.01 and -0.002 make a trigger pair, 0.01
            // alone does not. Solid pairs count at either distance.
            overlap = overlap || samples_[e].distance < 0.0f;
            ++e;
        }
        const ContactSample& first = samples_[s];
        const bool trigger = first.lo->trigger || first.hi->trigger;
        if (!trigger || overlap) {
            // The sample range indexes samples_ and holds only until the next gather clears it, so
            // only pairs of the current step may use it.
            nextPairs_.push_back({first.loKey, first.hiKey, first.lo, first.hi, trigger, static_cast<uint32_t>(s),
                                  static_cast<uint32_t>(e - s)});
        }
        s = e;
    }

    // Both lists are in key order: one walk finds what began, went on and ended.
    events_.clear();
    contacts_.clear();
    // With A and B before and B and C now, the walk gives an exit for A, a stay for B and an enter
    // for C (for triggers).
    size_t i = 0, k = 0;
    while (i < pairs_.size() || k < nextPairs_.size()) {
        int order;
        // When one list has run out, the rest of the other is treated as smaller, so its pairs all
        // end or all begin.
        if (i == pairs_.size()) {
            order = 1;
        } else if (k == nextPairs_.size()) {
            order = -1;
        } else {
            const PairState& was = pairs_[i];
            const PairState& now = nextPairs_[k];
            order = pairLess(was.loKey, was.hiKey, now.loKey, now.hiKey)   ? -1
                    : pairLess(now.loKey, now.hiKey, was.loKey, was.hiKey) ? 1
                                                                           : 0;
        }
        // The old pair has no match now, so it ended. Solid pairs end silently, as only triggers
        // have an exit event.
        if (order < 0) {
            if (pairs_[i].trigger) events_.push_back(pairEvent(EventKind::TriggerExit, pairs_[i]));
            ++i;
            continue;
        }
        const PairState& now = nextPairs_[k];
        if (order == 0) {
            if (now.trigger) events_.push_back(pairEvent(EventKind::TriggerStay, now));
            ++i;
            ++k;
            continue;
        }
        if (now.trigger) {
            events_.push_back(pairEvent(EventKind::TriggerEnter, now));
        } else {
            PendingEvent event = pairEvent(EventKind::CollisionEnter, now);
            // An offset and not a pointer, because contacts_ may reallocate while later pairs add
            // to it.
            event.contactOffset = static_cast<uint32_t>(contacts_.size());
            event.contactCount = now.sampleCount;
            for (uint32_t n = now.firstSample; n < now.firstSample + now.sampleCount; ++n) {
                const ContactSample& sample = samples_[n];
                // This is the impulse lo received. Two points with normal (0, 1, 0), impulses 3
                // and 2 and friction (-1, 0, 0) each add up to (-2, 5, 0).
                event.impulse += sample.normal * sample.impulse + sample.friction;
                contacts_.push_back({sample.point, sample.normal, sample.distance});
            }
            // As seen from lo: if lo moved at +10 along x into a wall, this is -10. deliver
            // negates it for hi.
            event.relativeVelocity = velocityOf(*now.hi) - velocityOf(*now.lo);
            events_.push_back(event);
        }
        ++k;
    }
    pairs_.swap(nextPairs_);
}

// Forgets every pair of the collider, so pairs_ keeps no pointer to its record. If it touches
// again later, the pair counts as new. With null exits the pairs end without notice.
void PhysicsWorld::endPairsOf(ColliderRecord& record, std::vector<PendingEvent>* exits) {
    for (size_t i = 0; i < pairs_.size();) {
        const PairState& pair = pairs_[i];
        if (pair.lo != &record && pair.hi != &record) {
            ++i;
            continue;
        }
        // What rested on it must notice that it is gone.
        const ColliderRecord* other = pair.lo == &record ? pair.hi : pair.lo;
        // A sleeping body is not simulated and would stay hanging where its support used to be.
        if (other->body) other->body->body->activate(true);
        if (pair.trigger && exits && !shuttingDown_) exits->push_back(pairEvent(EventKind::TriggerExit, pair));
        // Erasing in place keeps the key order that the walk in gatherContacts needs. The next
        // pair moves into slot i, so i does not advance.
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void PhysicsWorld::deliverEvents() {
    for (size_t i = 0; i < events_.size(); ++i) deliver(events_[i], deliveryScratch_, flippedContacts_);
}

void PhysicsWorld::deliverAll(const std::vector<PendingEvent>& events) {
    if (events.empty()) return;
    // Our own buffers: this may run inside the delivery of a step (a handler disabling a collider).
    std::vector<ObjectId> scratch;
    std::vector<ContactPoint> flipped;
    for (const PendingEvent& event : events) deliver(event, scratch, flipped);
}

// Calls `call` on every component of `target`, resolving everything again before each call: a
// handler may disable, deactivate or destroy anything, this very pair included.
template <class Call>
void PhysicsWorld::deliverTo(ObjectId targetId, const PendingEvent& event, std::vector<ObjectId>& scratch,
                             Call&& call) {
    auto* target = resolveAs<GameObject>(targetId);
    if (!target) return;
    scratch.clear();
    // A snapshot of ids, since a handler may change the component list during the loop. Components
    // added meanwhile are not told; destroyed ones no longer resolve and are skipped.
    for (const auto& component : target->components()) scratch.push_back(component->id());
    // Exits and joint breaks go out even when a collider has lost its handle, because disabling a
    // collider is itself a cause of an exit.
    const bool live = event.kind != EventKind::TriggerExit && event.kind != EventKind::JointBreak;
    for (size_t i = 0; i < scratch.size(); ++i) {
        auto* object = resolveAs<GameObject>(targetId);
        if (!object || !object->activeInHierarchy() || object->isDestroyPending()) return;
        if (event.kind != EventKind::JointBreak) {
            auto* lo = resolveAs<Collider>(event.lo);
            auto* hi = resolveAs<Collider>(event.hi);
            // Even an exit needs both collider components to resolve, since the handler is given a
            // reference to the other one.
            if (!lo || !hi || (live && (!lo->handle_ || !hi->handle_))) return;
        }
        if (auto* component = resolveAs<Component>(scratch[i])) call(*component);
    }
}

void PhysicsWorld::deliver(const PendingEvent& event, std::vector<ObjectId>& scratch,
                           std::vector<ContactPoint>& flipped) {
    if (shuttingDown_) return;
    if (event.kind == EventKind::JointBreak) {
        // For a joint break, lo holds the id of the joint and not of a collider.
        auto* joint = resolveAs<FixedJoint>(event.lo);
        if (!joint) return;
        deliverTo(joint->gameObject().id(), event, scratch, [&](Component& c) { c.onJointBreak(event.force); });
        // Resolved again because a handler may have destroyed the joint already. It is removed
        // only after its object's components have been told.
        if ((joint = resolveAs<FixedJoint>(event.lo))) destroy(joint);
        return;
    }
    const bool live = event.kind != EventKind::TriggerExit;
    for (int side = 0; side < 2; ++side) {
        const ObjectId selfId = side == 0 ? event.lo : event.hi;
        const ObjectId otherId = side == 0 ? event.hi : event.lo;
        auto* self = resolveAs<Collider>(selfId);
        auto* other = resolveAs<Collider>(otherId);
        // Checked again for the second side: if a handler of the first side disables either
        // collider, the second side hears nothing, except for an exit.
        if (!self || !other || (live && (!self->handle_ || !other->handle_))) return;
        const ObjectId targets[2] = {self->gameObject().id(), side == 0 ? event.loBodyObject : event.hiBodyObject};
        // Stored normals point towards lo, so the hi side needs its own reversed copy. It is built
        // before the span below is taken, and the separation is the same from both sides.
        if (event.kind == EventKind::CollisionEnter && side == 1) {
            flipped.clear();
            for (uint32_t n = event.contactOffset; n < event.contactOffset + event.contactCount; ++n) {
                const ContactPoint& c = contacts_[n];
                flipped.push_back({c.point, -c.normal, c.separation});
            }
        }
        for (const ObjectId target : targets) {
            if (!target) continue;
            // The other collider, as it is at the moment of each call.
            auto otherNow = [otherId]() -> Collider& { return *resolveAs<Collider>(otherId); };
            switch (event.kind) {
                case EventKind::CollisionEnter: {
                    const float sign = side == 0 ? 1.0f : -1.0f;
                    const std::span<const ContactPoint> view =
                        side == 0
                            ? std::span<const ContactPoint>(contacts_.data() + event.contactOffset, event.contactCount)
                            : std::span<const ContactPoint>(flipped.data(), flipped.size());
                    deliverTo(target, event, scratch, [&](Component& c) {
                        // deliverTo has resolved both colliders just before this call, so the
                        // dereference in otherNow is never of null.
                        Collider& o = otherNow();
                        const auto* record = static_cast<const ColliderRecord*>(o.handle_);
                        Collision collision;
                        collision.collider = &o;
                        collision.thisCollider = resolveAs<Collider>(selfId);
                        collision.rigidbody = record && record->body ? record->body->component : nullptr;
                        // A static collider has no body, so its own object stands in for the
                        // body's object.
                        collision.gameObject = record && record->body ? record->body->object : &o.gameObject();
                        collision.impulse = event.impulse * sign;
                        collision.relativeVelocity = event.relativeVelocity * sign;
                        collision.contacts = view;
                        c.onCollisionEnter(collision);
                    });
                    break;
                }
                case EventKind::TriggerEnter:
                    deliverTo(target, event, scratch, [&](Component& c) { c.onTriggerEnter(otherNow()); });
                    break;
                case EventKind::TriggerStay:
                    deliverTo(target, event, scratch, [&](Component& c) { c.onTriggerStay(otherNow()); });
                    break;
                case EventKind::TriggerExit:
                    deliverTo(target, event, scratch, [&](Component& c) { c.onTriggerExit(otherNow()); });
                    break;
                case EventKind::JointBreak: break;
            }
        }
    }
}

}  // namespace platform
