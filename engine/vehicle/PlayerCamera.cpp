/*
 * Computes a camera pose in each LateUpdate from the player's car, or from the last car followed
 * once there is no player. The pose is kept between frames: third person eases from it, and the
 * shake shifts it before it goes to the transform. Enabling registers the camera with
 * VehicleManager; disabling or destroying withdraws it.
 */
#include "engine/vehicle/PlayerCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"

namespace engine {

void PlayerCamera::OnEnable() {
    VehicleManager::SetActiveCamera(this);
}

void PlayerCamera::OnDisable() {
    followed_ = nullptr;
    VehicleManager::ForgetCamera(*this);
}

// Reached through VehicleManager::Forget when a car is destroyed, so that followed_ does not
// dangle.
void PlayerCamera::ForgetVehicle(const VehicleController& vehicle) {
    if (followed_ == &vehicle)
        followed_ = nullptr;
}

void PlayerCamera::OnDestroy() {
    VehicleManager::ForgetCamera(*this);
}

void PlayerCamera::Shake(float strength, float seconds) {
    shakeStrength_ = std::max(strength, 0.0f);
    shakeSeconds_ = std::max(seconds, 0.01f);
    shakeLeft_ = shakeSeconds_;
}

void PlayerCamera::LateUpdate() {
    if (const VehicleController* player = VehicleManager::ActivePlayerVehicle())
        followed_ = player;
    const VehicleController* car = followed_;
    if (!car)
        return;
    const Transform& t = car->transform();
    const glm::vec3 carPosition = t.position();
    const glm::quat carRotation = t.rotation();
    const float dt = Time::deltaTime();

    glm::vec3 wantedPosition;
    glm::quat wantedRotation;
    if (mode == CameraMode::FirstPerson) {
        wantedPosition = carPosition + carRotation * seat;
        wantedRotation = carRotation;
        // Stored without easing, so a later switch to third person glides out from the seat unless
        // Snap is called.
        position_ = wantedPosition;
        rotation_ = wantedRotation;
    } else {
        // Follow the heading only (not roll or pitch), so bumps do not rock the view.
        glm::vec3 heading = carRotation * glm::vec3(0, 0, 1);
        heading.y = 0.0f;
        // A car pointing straight up or down has no level heading to normalize, so world +z stands
        // in.
        heading = glm::length(heading) > 1e-4f ? glm::normalize(heading) : glm::vec3(0, 0, 1);
        const glm::quat yaw = glm::quatLookAtLH(heading, glm::vec3(0, 1, 0));
        const glm::vec3 pivot = carPosition + yaw * (glm::vec3(0, height, 0) + offset);
        wantedPosition = pivot - heading * distance;
        wantedRotation =
            glm::quatLookAtLH(glm::normalize(pivot + heading * 2.0f - wantedPosition), glm::vec3(0, 1, 0));
        // The exponential keeps the lag independent of frame rate: smoothing 10 with dt 0.02
        // closes about 18% of the gap.
        const float k = snap_ ? 1.0f : 1.0f - std::exp(-smoothing * dt);
        position_ = glm::mix(position_, wantedPosition, k);
        rotation_ = glm::slerp(rotation_, wantedRotation, k);
    }
    snap_ = false;

    // While time stands still the shake is skipped, or the same offset would pile up on position_
    // every frame.
    if (shakeLeft_ > 0.0f && dt > 0.0f) {
        shakeLeft_ = std::max(shakeLeft_ - dt, 0.0f);
        const float fade = shakeLeft_ / shakeSeconds_;
        const float phase = static_cast<float>(Time::timeAsDouble()) * 40.0f;
        position_ += rotation_ * glm::vec3(std::sin(phase * 1.3f), std::sin(phase * 1.7f + 1.0f), 0.0f) *
                     shakeStrength_ * fade;
    }
    // At 125 km/h the defaults give 60 + 12 * 0.5 = 66 degrees.
    fieldOfView_ = baseFieldOfView + speedFieldOfView * std::clamp(car->SpeedKmh() / 250.0f, 0.0f, 1.0f);
    transform().SetPosition(position_);
    transform().SetRotation(rotation_);
    if (auto* camera = gameObject().GetComponent<Camera>())
        camera->fieldOfView = fieldOfView_;
}

}  // namespace engine
