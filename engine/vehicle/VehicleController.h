#pragma once
/// The car controller of the vehicle package: arcade handling on raycast wheels for the Rigidbody on the same
/// object. Responsive steering that shrinks with speed, drive and brakes that scale with the wheels'
/// multipliers, a top speed that follows `maxSpeed`, traction assist against sideways slip and yaw, a 6-gear
/// automatic box.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/vehicle/VehicleWheel.h"

class btRaycastVehicle;
class btVehicleRaycaster;

namespace engine {

class PhysicsBody;
class Rigidbody;

class VehicleController : public Component {
public:
    VehicleController();
    ~VehicleController() override;

    // ---- tuning
    float maxSpeed = 200.0f;  ///< top-speed rating, km/h (see TopSpeedKmh)
    /// The car tops out at topSpeedBase + topSpeedShare × maxSpeed, km/h. The defaults make the rating the
    /// top speed itself; a car model may flatten the curve so that its ratings spread less on the road.
    float topSpeedBase = 0.0f;
    float topSpeedShare = 1.0f;
    float tractionAssist = 0.5f;           ///< 0..1: how strongly sideways slip and stray yaw are damped
    bool controllable = true;              ///< false: inputs are ignored and the car coasts
    bool engineRunning = true;             ///< false: no drive force, rpm 0
    float acceleration = 9.0f;             ///< drive acceleration at rest, m/s², before power multipliers
    float brakeDeceleration = 8.0f;        ///< full-brake deceleration, m/s², before braking multipliers
    float maxSteerDegrees = 35.0f;         ///< wheel angle at walking pace
    float maxLateralAcceleration = 14.0f;  ///< steering at speed is limited to this sideways pull, m/s²

    /// The four wheels (front left, front right, rear left, rear right). Multipliers act at once; places and
    /// sizes are read when the wheels are built, at the car's first physics step or after a wheel is added or
    /// removed.
    std::vector<VehicleWheel>& Wheels() { return wheels_; }
    const std::vector<VehicleWheel>& Wheels() const { return wheels_; }

    // ---- input (held until changed); values are clamped
    /// `throttle` -1..1: forward drive, or brake while rolling forward and reverse once stopped.
    void SetInput(float throttle, float steer, bool handbrake = false);
    /// Separate throttle 0..1 and brake 0..1.
    void SetInput(float throttle, float brake, float steer, bool handbrake);
    void SetThrottle(float throttle);  ///< -1..1 as in SetInput
    void SetBrake(float brake);        ///< 0..1
    void SetSteer(float steer);        ///< -1 left .. 1 right
    void SetHandbrake(bool handbrake);

    // ---- readings
    float TopSpeedKmh() const;      ///< the top speed the tuning gives, km/h
    float SpeedKmh() const;         ///< speed over ground, km/h, never negative
    float ForwardSpeedKmh() const;  ///< signed along the car's heading
    float EngineRpm() const { return engineRunning ? rpm_ : 0.0f; }
    int Gear() const { return gear_; }   ///< 1..6, or -1 in reverse
    glm::vec3 Position() const;          ///< the car's world position
    glm::dvec3 PrecisePosition() const;  ///< the same in double precision (far down the road)
    bool Grounded() const;               ///< every wheel on the ground
    float steerInput() const { return steer_; }
    float throttleInput() const { return throttle_; }  ///< as last set: -1..1, or 0..1 with a separate brake

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    bool EnsureVehicle();
    void Drive(float dt, PhysicsBody& body);
    void UpdateGearbox(float speed);
    void UpdateWheelStates();

    std::vector<VehicleWheel> wheels_;
    Rigidbody* rigidbody_ = nullptr;
    PhysicsBody* builtFor_ = nullptr;
    std::uint32_t builtForId_ = 0;  // body ids never repeat, addresses may
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    float throttle_ = 0.0f, brake_ = 0.0f, steer_ = 0.0f, steerSmoothed_ = 0.0f;
    bool handbrake_ = false;
    bool separateBrake_ = false;
    float rpm_ = 900.0f;
    int gear_ = 1;
};

}  // namespace engine
