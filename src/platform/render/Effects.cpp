/*
 * Runs a puff emitter's simulation. Enabling fires the burst, then update ages and moves live
 * puffs before adding new ones. Both create puffs through emit, which drops what exceeds the
 * storage reserved in awake.
 */
#include "platform/render/Effects.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace platform {

void PuffEmitter::reflect(ClassBuilder<PuffEmitter>& b) {
    b.field("look", &PuffEmitter::look).field("rate", &PuffEmitter::rate).field("burst", &PuffEmitter::burst);
    b.field("lifetime", &PuffEmitter::lifetime).field("startSize", &PuffEmitter::startSize);
    b.field("endSize", &PuffEmitter::endSize).field("velocity", &PuffEmitter::velocity);
    b.field("spread", &PuffEmitter::spread).field("drag", &PuffEmitter::drag);
    b.field("startColor", &PuffEmitter::startColor).field("endColor", &PuffEmitter::endColor);
    b.field("maxPuffs", &PuffEmitter::maxPuffs);
}

// This capacity is the cap emit checks, so changing maxPuffs later has no effect.
void PuffEmitter::awake() { puffs_.reserve(static_cast<size_t>(std::max(maxPuffs, 0))); }

void PuffEmitter::onEnable() {
    owed_ = 0.0f;
    emit(burst);
}

void PuffEmitter::emit(int count) {
    RandomStream& random = Random::cosmetic();
    const Vector3 origin = transform().position();
    for (int i = 0; i < count && puffs_.size() < puffs_.capacity(); ++i) {
        Puff puff;
        puff.position = origin;
        puff.velocity = velocity + random.insideUnitSphere() * spread;
        // The floor keeps life above zero, since the renderer divides age by it.
        puff.life = std::max(lifetime * random.range(0.75f, 1.25f), 0.05f);
        puff.spin = random.range(0.0f, 6.2831853f);
        puffs_.push_back(puff);
    }
}

void PuffEmitter::update() {
    const float dt = Time::deltaTime();
    if (dt <= 0.0f) return;
    // Clamped so a long frame stops puffs instead of reversing them: drag 0.6 over 2 s would give
    // -0.2.
    const float keep = std::max(1.0f - drag * dt, 0.0f);
    for (size_t i = 0; i < puffs_.size();) {
        Puff& puff = puffs_[i];
        puff.age += dt;
        if (puff.age >= puff.life) {
            // The last puff fills the gap and i stays, so it is still updated this frame.
            puff = puffs_.back();
            puffs_.pop_back();
            continue;
        }
        puff.velocity *= keep;
        puff.position += puff.velocity * dt;
        ++i;
    }
    owed_ += std::max(rate, 0.0f) * dt;
    const int due = static_cast<int>(owed_);
    // Keeps the fraction: 1.12 owed emits one puff and carries 0.12 over.
    owed_ -= static_cast<float>(due);
    emit(due);
}

}  // namespace platform
