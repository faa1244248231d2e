#include "ui/WinPageScript.h"

#include "platform/content/Fields.h"

namespace Aerolith::UI {

void WinPageScript::reflect(platform::ClassBuilder<WinPageScript>& b) { b.inherit<AbstractUIScript>(); }

}  // namespace Aerolith::UI
