#pragma once
/// One wheel of a vehicle: where it sits, what it does, the game's tuning multipliers and its state after a
/// step.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Transform;

struct VehicleWheel {
    glm::vec3 localPosition{0.0f};  ///< top of the suspension, in the car's frame
    float radius = 0.34f;
    float suspensionRestLength = 0.3f;
    bool steers = false;
    bool driven = true;

    float powerMultiplier = 1.0f;     ///< scales this wheel's drive force
    float brakingMultiplier = 1.0f;   ///< scales this wheel's brake force
    float steeringMultiplier = 1.0f;  ///< scales this wheel's steering angle

    Transform* visual = nullptr;  ///< a model placed at the wheel's pose every frame, optional

    // ---- state after the last physics step
    bool grounded = false;
    float steerAngleDegrees = 0.0f;  ///< positive turns towards +x (right)
    float slip = 0.0f;               ///< 0 gripping .. 1 sliding fully
    glm::dvec3 worldPosition{0.0};   ///< wheel centre
    glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
