#pragma once
/// Local stand-in for the vehicle package's player car until engine/vehicle exists: an arcade car on a Rigidbody
/// (frozen rotations and height) driven by throttle, brake and steer from the keyboard, controllers and the
/// on-screen controls. It gives what the race reads: speed in km/h, engine speed, wheels with power, braking and
/// steering multipliers, maximum speed and traction assist.

#include <array>

#include "engine/core/Component.h"

namespace engine {
class Rigidbody;
}

namespace game::standin {

class VehicleController : public engine::Component {
public:
    struct Wheel {
        float powerMultiplier = 1.0f;
        float brakingMultiplier = 1.0f;
        float steeringMultiplier = 1.0f;
    };

    static constexpr float kIdleRpm = 900.0f;
    static constexpr float kRedlineRpm = 7000.0f;
    static constexpr float kAccelerationKmhPerSecond = 45.0f;  ///< at power multiplier 1, from standstill
    static constexpr float kBrakeKmhPerSecond = 90.0f;
    static constexpr float kCoastKmhPerSecond = 5.0f;
    static constexpr float kSideSpeed = 7.0f;  ///< units per second sideways at full steer

    std::array<Wheel, 4> wheels{};
    float maxspeed = 220.0f;       ///< km/h
    float tractionAssist = 0.5f;   ///< 0..1: how quickly the sideways speed settles
    bool canControl = true;
    bool engineRunning = true;
    /// False holds the readings where SetSpeedKmh / SetEngineRpm put them (tests, benchmarks).
    bool simulate = true;

    float SpeedKmh() const { return speedKmh_; }
    float EngineRpm() const { return engineRpm_; }
    void SetSpeedKmh(float kmh);
    void SetEngineRpm(float rpm) { engineRpm_ = rpm; }

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Rigidbody* body_ = nullptr;
    float speedKmh_ = 0.0f;
    float engineRpm_ = kIdleRpm;
};

}  // namespace game::standin
