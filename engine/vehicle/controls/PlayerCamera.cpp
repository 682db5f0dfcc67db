#include "engine/vehicle/controls/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Random.h"

namespace engine {

void PlayerCamera::OnEnable() { active_ = this; }

void PlayerCamera::OnDisable() {
    if (active_ == this) active_ = nullptr;
}

void PlayerCamera::Shake() { shakeLeft_ = shakeSeconds; }

glm::vec3 PlayerCamera::Place(glm::vec3& lookAt) const {
    const glm::vec3 p = target->position();
    const glm::quat r = target->rotation();
    if (mode == Mode::FirstPerson) {
        lookAt = p + r * (FPSOffset + glm::vec3(0.0f, -0.1f, 10.0f));
        return p + r * FPSOffset;
    }
    // Behind along the target's heading, kept level so a bump does not tip the view.
    glm::vec3 back = r * glm::vec3(0.0f, 0.0f, 1.0f);
    back.y = 0.0f;
    back = glm::length(back) > 1e-4f ? glm::normalize(back) : glm::vec3(0.0f, 0.0f, 1.0f);
    lookAt = p + glm::vec3(0.0f, 1.0f + TPSOffset.y, 0.0f) + back * 4.0f;
    return p - back * TPSDistance + glm::vec3(0.0f, TPSHeight, 0.0f) + TPSOffset;
}

void PlayerCamera::Snap() {
    if (!target) return;
    glm::vec3 lookAt;
    smoothed_ = Place(lookAt);
    placed_ = true;
}

void PlayerCamera::LateUpdate() {
    const float dt = Time::deltaTime();
    const float speed = speedKmh ? std::max(0.0f, speedKmh()) : 0.0f;
    const float t = std::clamp(speed / topSpeedKmh, 0.0f, 1.0f);
    fieldOfView_ = baseFieldOfView + (fieldOfViewAtTopSpeed - baseFieldOfView) * t;
    if (!target) return;

    glm::vec3 lookAt;
    const glm::vec3 goal = Place(lookAt);
    if (!placed_ || mode == Mode::FirstPerson) {
        smoothed_ = goal;
        placed_ = true;
    } else {
        // Sideways and height lag a little; along the road the camera keeps up exactly, so speed never stretches
        // the distance.
        const float k = 1.0f - std::exp(-TPSLagRate * dt);
        smoothed_.x += (goal.x - smoothed_.x) * k;
        smoothed_.y += (goal.y - smoothed_.y) * k;
        smoothed_.z = goal.z;
    }
    glm::vec3 position = smoothed_;
    if (shakeLeft_ > 0.0f) {
        const float fade = shakeLeft_ / shakeSeconds;
        position += Random::InsideUnitSphere() * (shakeAmplitude * fade);
        shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    }
    Transform& self = transform();
    self.SetPosition(position);
    const glm::vec3 dir = lookAt - position;
    if (glm::length(dir) > 1e-4f) {
        // Yaw about y (a positive turn takes +z towards +x), then pitch about x (positive looks down).
        const float yaw = std::atan2(dir.x, dir.z) * 57.29578f;
        const float pitch = -std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)) * 57.29578f;
        self.SetEulerAngles({pitch, yaw, 0.0f});
    }
}

}  // namespace engine
