#pragma once
// Covers the world for its first second of game time, while the helicopter is created and
// drops onto its pad.
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
}  // namespace platform

class WaitLoading : public platform::Component {
public:
    platform::Ref<platform::GameObject> loading;  // the cover, set in the scene
    // True while the cover is up; the radar stays hidden meanwhile.
    static inline bool covering = false;

    static void reflect(platform::ClassBuilder<WaitLoading>& b);
    void start() override;

private:
    platform::Routine waitSecond();
};
