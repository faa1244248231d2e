/*
 * Decides which writer drives a shared 2D value, and registers the fields content can set.
 */
#include "platform/content/SharedValues.h"

#include "platform/content/Fields.h"

namespace platform {

bool Vector2Variable::claim(const Object& writer, bool started, bool inUse) {
    // A writer that has gone counts as idle, like one that let go.
    const bool holderIdle = !writer_ || !writerInUse_;
    if (started || (inUse && holderIdle)) writer_ = &writer;
    if (!heldBy(writer)) return false;
    // Reached by the holder alone, so a refused writer cannot mark the holder idle.
    writerInUse_ = inUse;
    return true;
}

bool Vector2Variable::heldBy(const Object& writer) const { return writer_.get() == &writer; }

void Vector2Variable::reflect(ClassBuilder<Vector2Variable>& b) { b.field("value", &Vector2Variable::value); }

void BoolVariable::reflect(ClassBuilder<BoolVariable>& b) { b.field("value", &BoolVariable::value); }

}  // namespace platform
