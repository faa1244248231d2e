#pragma once
// The pilot and the black box of a helicopter. Once a frame it turns the four shared stick values
// into the six commands of the flight model (HelicopterControllerScript, beside it) and runs the
// flight state machine:
//
//   OnStart --first contact--> Landed --rotor at full speed with throttle up--> (rise: 1 s)
//   --> Takeoff --sampled altitude 3 m above the landing point--> InAir
//   Takeoff/InAir --soft contact on standing ground--> Landed   --hard contact--> Explosion
//                 (BAD_LANDING)   --soft contact elsewhere (a wall, a roof edge)--> no change
//   Crashing --any contact--> Explosion (HIT_CRASH_IN_AIR)
//   any --water or untagged trigger--> Explosion (WATER_CRASH)
//
// Explosion is final. It also publishes the flight speed and altitude (GameplayData) and the
// position (Registry), and adds "pos", "vel", "rot" (Euler angles), "state" and "rotor" to every
// trace sample. Each contact judged in flight is traced as "contact": "touch" (Landing, Bump or
// Crash), "with" (what it touched), "impulse" and "normal".
//
// Tuning a model. All of it is data: the Rigidbody and `settings` of the model's prefab. The
// engine damps v *= 1 - drag * dt before it adds the step's forces, so the flight model settles
// at these values whatever the mass (measured on the test range, with the trace's "vel" and "rot"
// samples, to within a few per cent):
//   top forward speed (m/s)    = forwardForceMultiplier          sideways: sideForceMultiplier
//   climb rate, Up held (m/s)  = g * (verticalForceMultiplier - 1 / drag)
//   descent, Down held (m/s)   = g * (verticalForceMultiplier + 1 / drag)
//   lift-off                   needs verticalForceMultiplier * drag > 10: takeoff starts at 10 %
//                              thrust on the pad; the time from Takeoff to flying shrinks as
//                              verticalForceMultiplier grows (about 3 s at 0.7)
//   yaw rate, arrow held       = rudderForceMultiplier * mass / I_yy rad/s, I_yy the inertia about
//                              up that the colliders give; measure it once per model (hold Right
//                              in a hover, read "rot" y) and scale rudderForceMultiplier by
//                              wanted / measured
//   impact limit               each collider pair is judged on its own impulse, friction
//                              included, which for a hit at speed v on one pair is about
//                              mass * v: the survivable speed is durability * 0.00025 m/s per
//                              pair, and a level landing shares its impulse between the two
//                              skids; a touchdown also counts mass * the slide left after its
//                              step, so the same speed along the ground is the limit there
//   roll and pitch             tilt the body for the look only (thrust is horizontal, the hover
//                              force vertical, whatever the attitude); angularDrag sets how fast
//                              they follow and settle, and the restoring spring grows with drag.
//                              Keep 0.75 * roll/pitch multiplier near 1: the gain of a command
//                              against the current tilt grows with the square of the command.
// To follow the catalog ratings (0..1) of a model, as the Devezorad does with drag 25:
//   forwardForceMultiplier = 12 + 24 * speed, sideForceMultiplier = half of it;
//   yaw rate = 40 + 50 * controls degrees per second;
//   climb rate = 4 + 7 * engine m/s, so verticalForceMultiplier = climb / g + 1 / drag;
//   survivable speed per pair = 0.6 * the descent rate + 2.5 * durability: a level landing with
//   Down held puts about 0.5 * mass * descent on each skid, so holding Down onto a pad is a
//   landing for every engine, the rating adds headroom, and flying into the pad's side at cruise
//   is a crash.
#include <array>
#include <string_view>

#include "common/SharedTypes.h"
#include "helicopter/HelicopterControllerScript.h"
#include "platform/content/SharedValues.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Trace.h"

class GameplayData;

namespace platform {
template <class T>
class ClassBuilder;
template <class R>
class RecordBuilder;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace platform

namespace Aerolith::Helicopter {

class HelicopterAudioScript;
class HelicopterVisualEffetsScript;

class HelicopterManagerScript : public platform::Component, public platform::TraceSampleSource {
public:
    struct Settings {
        float verticalForceMultiplier = 1.0f;  // throttle stick y -> yEngineValue
        float forwardForceMultiplier = 1.0f;   // cyclic stick y -> zEngineValue
        float sideForceMultiplier = 1.0f;      // cyclic stick x -> xEngineValue
        float rudderForceMultiplier = 1.0f;    // throttle stick x -> yTurnValue
        float rollForceMultiplier = 1.0f;      // cyclic stick x -> zTurnValue
        float pitchForceMultiplier = 1.0f;     // cyclic stick y -> xTurnValue
        float maxAltitude = 1000.0f;           // world height above which climbing is throttled back
        float durability = 5000.0f;            // impacts below durability * mass * 0.00025 are survived
        static void reflectRecord(platform::RecordBuilder<Settings>& b);
    };

    Settings settings;  // set in the model's data
    HelicopterControllerScript* helicopter = nullptr;
    HelicopterAudioScript* helicopterAudio = nullptr;       // may be missing: then silent
    HelicopterVisualEffetsScript* visualEffcets = nullptr;  // may be missing: then no effects
    DeathReason deathReason = DeathReason::WATER;
    platform::Vector3 cachedPosition{0.0f};
    platform::Transform* thisTransform = nullptr;
    platform::Vector2Variable* engine = nullptr;    // throttle stick: y climb/descend, x yaw
    platform::BoolVariable* engineActive = nullptr;
    platform::Vector2Variable* joystick = nullptr;  // cyclic stick: y forward/back, x right/left
    platform::BoolVariable* joystickActive = nullptr;
    bool lockRotation = false;                 // for 8 s after an upside-down recovery
    platform::RoutineHandle risingStarted;
    // 0 (still) to 1 (full speed). Kept here as well as on the effects component, so that a
    // helicopter without effects still spins up and lifts off.
    float rotorSpeed = 0.0f;

    static void reflect(platform::ClassBuilder<HelicopterManagerScript>& b);

    // Stick dead zone: 0 inside +-0.25, the rest shifted toward zero by 0.25.
    static float calculateTurnValue(float value);
    // The throttle command, throttled back with the tenth power of maxAltitude / height above
    // maxAltitude (descending is never held back).
    static float verticalCommand(float throttle, float verticalForceMultiplier, float height, float maxAltitude);
    // Thrust share during takeoff: 10 % on the landing point, full from 9 m above it.
    static float takeoffRamp(float height, float landedHeight);
    // True when an impact of this impulse (N s) is survived.
    static bool isSurvivable(float impulse, float durability, float mass);

    // What a contact in flight does to the helicopter.
    enum class Touch { Landing, Bump, Crash };
    struct ContactReading {
        platform::Vector3 impulse{0.0f};  // on the helicopter in the contact's step, friction included
        platform::Vector3 normal{0.0f, 1.0f, 0.0f};  // unit, from what was touched towards the helicopter
        platform::Vector3 up{0.0f, 1.0f, 0.0f};      // the helicopter's up
        platform::Vector3 velocity{0.0f};  // the helicopter's after the step, relative to what it touched
        bool underneath = true;            // the contact is below the centre of mass
    };
    // A crash when the impulse is beyond what the helicopter takes; otherwise a landing on ground
    // it can stand on (nearly level, under its belly, itself nearly upright), else a bump that it
    // flies on from. A landing must also bring the helicopter to rest on the ground, so the slide
    // it still has along the ground after the step counts as impulse its skids have to take:
    // setting down while flying at cruise speed digs the skids in and flips it, however softly
    // it came down; a wall or a roof edge only deflects what hits it.
    static Touch judgeContact(const ContactReading& contact, float durability, float mass);
    static ContactReading readContact(const platform::Collision& collision, const platform::Rigidbody& body,
                                      const platform::Transform& transform);

    void doDestroy();
    void afterDestroy();

    HState state() const { return helicopter ? helicopter->state : HState::OnStart; }
    // Every state change goes through here: it is traced, and nothing leaves Explosion.
    void setState(HState next);

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onTriggerEnter(platform::Collider& other) override;

    void addSampleFields(platform::TraceRecord& sample) override;

private:
    platform::Routine getHorizontalSpeed();
    platform::Routine rising();
    platform::Routine helicopterRotation();
    void settle();
    void setRotorSpeed(float value);
    void hideAdditionalRotors();
    void showExplosion();
    void showSmoke();
    // Commands are written only in flight and otherwise keep their last values. Left as they
    // were, a helicopter that touched down with the cyclic pushed would drive along the ground
    // (one that touched down climbing would float off) and a wreck would fly on under full
    // thrust, with nobody at the controls; a landing and a destruction let go of them.
    void releaseControls();
    void setLayerRecursively(platform::Transform& root, int layer);

    GameplayData* gameplay_ = nullptr;
    platform::Rigidbody* body_ = nullptr;
    int waterLayer_ = -1;
    int damagedLayer_ = -1;
    bool destroyed_ = false;
};

}  // namespace Aerolith::Helicopter

template <>
struct platform::EnumNames<Aerolith::Helicopter::HelicopterManagerScript::Touch> {
    static constexpr std::array<std::string_view, 3> names{"Landing", "Bump", "Crash"};
};
