#pragma once
/// One wheel of a car made of wheel colliders: placed on a child of the car's Rigidbody at the top of its
/// suspension, it casts a ray down the car's up axis every physics step, pushes the body up with a sprung and
/// damped suspension, spins a wheel of its own under motor and brake torque, and grips the ground with a
/// tyre whose pull follows slip, up to the friction the load allows.
///
/// Angles are degrees; a positive steer angle turns the wheel towards the car's right (+x). A positive wheel
/// speed rolls the car forward (+z).

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class Rigidbody;

class WheelCollider : public Component {
public:
    // ---- set up
    float radius = 0.34f;             ///< m
    float suspensionDistance = 0.3f;  ///< travel below the wheel's object, m
    float spring = 35000.0f;          ///< N per m of compression
    float damper = 4500.0f;           ///< N per m/s of compression speed
    float wheelMass = 20.0f;          ///< kg: the wheel's spin inertia is that of a disc
    float friction = 1.0f;            ///< tyre grip: the largest pull is friction × load

    // ---- driven by the car, held until changed
    float motorTorque = 0.0f;  ///< N·m, positive drives forward
    float brakeTorque = 0.0f;  ///< N·m, never negative
    float steerAngle = 0.0f;   ///< degrees about the car's up axis

    /// Wheel speed in revolutions per minute, negative when rolling backwards.
    float rpm() const;
    /// std::fmod(angle, 2π) exactly, cheaper for the angles a step brings (under two turns): how the drawn
    /// wheel's spin angle is kept within a turn.
    static float WrapTurn(float angle);
    /// A step's substeps stop being worked out once one leaves the spin as it was (on by default; off works
    /// out every one, to compare).
    static inline bool skipSettledSubsteps = true;
    bool isGrounded() const { return grounded_; }
    /// Compression force of the suspension at the last step, N.
    float load() const { return load_; }

    /// Integration steps of the wheel's spin within one physics step: `stepsBelow` while the car is slower
    /// than `speedThreshold` (m/s), `stepsAbove` at that speed and faster. Locked brakes and slip are stiff;
    /// finer steps keep them steady.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);
    int substeps() const { return substeps_; }

    /// Where the visible wheel sits: its centre at the suspension's current length, turned by the steer angle
    /// and rolled by the wheel's spin.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    /// The same pose in the frame of the body's object (its position and rotation, unscaled). False, and
    /// nothing set, unless the wheel's object is a child of the body's and the body's object is unscaled.
    bool GetBodyPose(glm::vec3& position, glm::quat& rotation) const;

    void FixedUpdate() override;

private:
    Rigidbody* Body();

    Rigidbody* body_ = nullptr;
    float omega_ = 0.0f;    // spin, rad/s
    float spinRad_ = 0.0f;  // rolled angle, wrapped to one turn
    float length_ = -1.0f;  // suspension length at the last step; < 0 before the first
    float load_ = 0.0f;
    bool grounded_ = false;
    float substepThreshold_ = 5.0f;
    int stepsBelow_ = 1;
    int stepsAbove_ = 1;
    int substeps_ = 1;
};

}  // namespace engine
