#pragma once
// Smoke and fire: an emitter of soft round puffs that the renderer draws facing the camera. Puffs
// live in world space (a falling helicopter leaves its smoke behind), move and age on game time
// (they hang still while the game is paused), and are kept in storage sized once at awake, so a
// burning wreck allocates nothing per frame.
#include <array>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Enums.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform {

// Smoke is lit by the sun and the sky and hides what is behind it; fire glows and adds its light.
enum class PuffLook { Smoke, Fire };

template <>
struct EnumNames<PuffLook> {
    static constexpr std::array<std::string_view, 2> names{"Smoke", "Fire"};
};

class PuffEmitter : public Component {
public:
    PuffLook look = PuffLook::Smoke;
    float rate = 10.0f;          // puffs per second while enabled
    int burst = 0;               // puffs at once each time it comes on
    float lifetime = 3.0f;       // seconds
    float startSize = 1.0f;      // metres across
    float endSize = 6.0f;
    Vector3 velocity{0.0f, 2.0f, 0.0f};  // at birth, world metres per second
    float spread = 1.0f;         // random speed at birth, any direction
    float drag = 0.6f;           // share of the speed lost per second
    Color startColor{0.25f, 0.25f, 0.25f, 0.8f};  // sRGB, alpha
    Color endColor{0.5f, 0.5f, 0.5f, 0.0f};
    int maxPuffs = 48;
    static void reflect(ClassBuilder<PuffEmitter>& b);

    struct Puff {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f;
        float life = 1.0f;
        float spin = 0.0f;  // radians, so that neighbours do not look alike
    };
    const std::vector<Puff>& puffs() const { return puffs_; }

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void emit(int count);
    std::vector<Puff> puffs_;
    float owed_ = 0.0f;  // puffs due but not yet emitted
};

}  // namespace platform
