#pragma once
// The page after a won mission or training flight: the page base and nothing more; what it shows
// is the scene design's.
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith::UI {

class WinPageScript : public AbstractUIScript {
public:
    static void reflect(platform::ClassBuilder<WinPageScript>& b);
};

}  // namespace Aerolith::UI
