/*
 * Registers the one field of each shared asset under the name "value", so that data can set it.
 */
#include "input/SharedValues.h"

#include "platform/Fields.h"

namespace Aerolith {

void Vector2Variable::reflect(platform::ClassBuilder<Vector2Variable>& b) { b.field("value", &Vector2Variable::value); }

void BoolVariable::reflect(platform::ClassBuilder<BoolVariable>& b) { b.field("value", &BoolVariable::value); }

}  // namespace Aerolith
