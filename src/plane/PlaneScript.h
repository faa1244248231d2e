#pragma once
// The fixed-wing flight model, on the aircraft's root object beside its Rigidbody. Every physics
// step it adds one control torque and one force: thrust, lift, damping along the aircraft's up
// axis, side drag, backward drag and the wind. On the ground it drives, brakes and steers the
// wheel colliders; it keeps a grounded flag; and it turns hard contacts and the sea into a crash
// whose DeathReason it reports to the game manager once.
//
// The pilot's inputs come from InputManager's control record. All tuning is data of the
// aircraft's prefab (content/Planes, made by tools/planes/make_planes.py, where the method
// behind each number is written).
//
// Crash rules, in short (speeds are the aircraft's, m/s):
//   sea ("WaterCollider")           faster than 20: WATER_CRASH with destroy effect 0; slower:
//                                   WATER, no effect, the flight going on for the 0.2 s left
//   a trigger contact of the wheels while airborne
//     on the layer "Runway"         faster than maxRunwaySpeed or sinking or rising faster than
//                                   maxFallVerticalSpeed: BAD_LANDING_RUNWAY
//     anything but "PlayerDetector" faster than maxTerrainSpeed or a vertical speed over
//                                   1.5 x maxFallVerticalSpeed: BAD_LANDING, judged once the
//                                   step's contacts are all in, so that a runway touched in the
//                                   same step (a hard wheel reaches the ground under its slab)
//                                   decides instead
//   a hull collider ("PlaneCollider") hitting anything: in the air faster than
//                                   0.7 x maxCollisionSpeed or sinking faster than
//                                   maxFallVerticalSpeed: HIT_CRASH_IN_AIR; on the ground faster
//                                   than maxCollisionSpeed: HIT_CRASH_ON_GROUND. The speeds are
//                                   those the aircraft had before the impact.
// A crash puts the aircraft on the layer "PlayerDamaged", which ends every later test, and the
// body is frozen and the death reported 0.2 s later ("afterDestroy").
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "common/SharedTypes.h"
#include "plane/PhysicsValue.h"
#include "plane/Sensors.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Trace.h"

namespace platform {
template <class T>
class ClassBuilder;
template <class R>
class RecordBuilder;
class Collider;
class Prefab;
class Rigidbody;
class Transform;
class WheelCollider;
struct Collision;
}  // namespace platform

namespace Aerolith {

class PlaneScript : public platform::Component, public platform::TraceSampleSource {
public:
    struct Wheels {
        platform::Ref<platform::Transform> rotationWheel;  // the steerable nose or tail wheel
        float rotationWheelMultipier = 1.0f;               // not used by the flight model
        float wheelRoationMaxAngle = 30.0f;                // degrees
        platform::WheelCollider* rotationWheelCollider = nullptr;  // found at start
        // +1 for a steered wheel ahead of the centre of mass, -1 for one behind it (a tail
        // wheel), which must turn the other way for the aeroplane to swing the same way. Found
        // at start.
        float steerSense = 1.0f;
        std::vector<platform::WheelCollider*> wheelColliders;     // found at start
        bool hasLandingGear = false;                              // a retractable gear
        static void reflectRecord(platform::RecordBuilder<Wheels>& b);
    };
    struct Controls {
        float rudderSensitivity = 1.0f;
        float rollSensitivity = 1.0f;
        float pitchSensitivity = 1.0f;
        float rollToRudderConvention = 1.0f;
        static void reflectRecord(platform::RecordBuilder<Controls>& b);
    };
    struct DragSettings {
        float baseDragMultiplier = 1.0f;
        float groundDragMultiplier = 1.0f;
        float landingGearDragMultiplier = 1.0f;
        float flapsDragMultiplier = 1.0f;
        static void reflectRecord(platform::RecordBuilder<DragSettings>& b);
    };
    struct LiftSettings {
        float flapsLiftParameter = 0.3f;
        float velocityLiftParameter = 0.9f;
        platform::Vector2 velocityRangeForLift{20.0f, 40.0f};  // lift starts at x, full at y (m/s)
        static void reflectRecord(platform::RecordBuilder<LiftSettings>& b);
    };
    struct SpeedSettings {
        float maxVelocity = 120.0f;
        float maxTerrainSpeed = 55.0f;
        float maxRunwaySpeed = 65.0f;
        float maxCollisionSpeed = 40.0f;
        float maxFallVerticalSpeed = 8.0f;
        static void reflectRecord(platform::RecordBuilder<SpeedSettings>& b);
    };

    Wheels wheels;
    Controls controls;
    std::vector<std::shared_ptr<platform::Prefab>> destroyEffects;  // 0: into the sea, 1: on land
    DragSettings dragSettings;
    LiftSettings liftSettings;
    SpeedSettings speedSettings;
    platform::Ref<platform::Transform> centerOfMass;
    int32_t maxThrust = 400;           // thousands of newtons at full throttle
    float wheelTorqueThrust = 1.0f;    // wheel motor torque per unit of mass at full throttle
    float maxHeight = 400.0f;          // thrust fades above it
    float brakeForce = 700.0f;         // brake torque per unit of mass
    static inline bool wingTrails = false;
    platform::Transform* thisTransform = nullptr;
    platform::Rigidbody* thisRigidbody = nullptr;
    bool isGrounded = true;
    float lastGroundedHeight = 0.0f;
    float rollInput = 0.0f;
    float pitchInput = 0.0f;
    float rudderInput = 0.0f;
    bool isDamaged = false;
    DeathReason deathReason = DeathReason::UNKOWN;
    std::unique_ptr<Sensors> sensors;
    PhysicsValue thrust{0.035f, 1.0f};
    PhysicsValue relativeBackDrag{0.05f};

    PlaneScript();
    ~PlaneScript() override;

    static void reflect(platform::ClassBuilder<PlaneScript>& b);

    void setIsGrounded();
    void doDestroy(int effectNumber);
    void afterDestroy();

    // The parts of a step, public so each can be checked on its own.
    platform::Vector3 controlTorque();
    platform::Vector3 getThrustForce();
    platform::Vector3 getRelativeUpForce() const;
    platform::Vector3 getRelativeDownForce() const;
    platform::Vector3 getRelativeSideForce() const;
    platform::Vector3 getRelativeBackForce();
    void applyWheelMotorForces();
    void updateWheels(float motorTorque, float brakeTorque, float forwardStiffness);
    void updateLandingGearSteering();
    void rotateFrontWheel(float angle);
    void updateWingTrails();
    float throttle() const;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onTriggerEnter(platform::Collider& other) override;

    void addSampleFields(platform::TraceRecord& sample) override;

private:
    void updatePlaneRotation();
    // The flight display's speed and height, sampled as the helicopters sample theirs.
    platform::Routine sampleFlight();
    // A touch of ground other than a runway, judged after the step's other contacts.
    void settleGroundTouch();
    void updateGrounded();
    void moveToDamagedLayer();
    void crash(DeathReason reason, int effectNumber, const std::string& logLine);
    float mass() const;

    int runwayLayer_ = -1;
    int detectorLayer_ = -1;
    int damagedLayer_ = -1;
    bool noseDowning_ = false;
    enum class GroundTouch { None, Soft, Hard };
    GroundTouch groundTouch_ = GroundTouch::None;
    float groundTouchVertical_ = 0.0f;
    bool deathReported_ = false;
};

}  // namespace Aerolith
