#pragma once
/// The vehicle package's driving camera, on the level's camera object. Third person follows behind and above the
/// target with a little lag, its field of view widening slightly with speed; first person sits in the cabin.
/// Shake() gives one short shake (a crash).

#include <functional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Transform;

class PlayerCamera : public Component {
public:
    enum class Mode : int { FirstPerson = 0, ThirdPerson = 1 };

    Mode mode = Mode::ThirdPerson;
    float TPSDistance = 6.0f;                ///< behind the target
    glm::vec3 TPSOffset{0.0f, 0.0f, 0.0f};   ///< added to the follow point; y is the height offset
    float TPSHeight = 2.0f;                  ///< base height above the target
    float TPSLagRate = 8.0f;                 ///< 1/s: how fast the camera closes on its place
    glm::vec3 FPSOffset{-0.35f, 1.05f, 0.1f};  ///< the driver's eye in the target's frame
    float baseFieldOfView = 60.0f;
    float fieldOfViewAtTopSpeed = 70.0f;
    float topSpeedKmh = 250.0f;  ///< speed at which the field of view is widest
    float shakeSeconds = 0.45f;
    float shakeAmplitude = 0.3f;

    /// What the camera follows; nullptr leaves it where it is.
    Transform* target = nullptr;
    /// The target's speed in km/h (for the field of view); unset reads 0.
    std::function<float()> speedKmh;

    /// Vertical field of view in degrees for the renderer.
    float fieldOfView() const { return fieldOfView_; }
    void Shake();
    bool shaking() const { return shakeLeft_ > 0.0f; }
    /// Puts the camera at its place at once (no lag), e.g. after a change of mode.
    void Snap();

    /// The camera of the level, or nullptr.
    static PlayerCamera* active() { return active_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    glm::vec3 Place(glm::vec3& lookAt) const;

    static inline PlayerCamera* active_ = nullptr;
    float fieldOfView_ = 60.0f;
    float shakeLeft_ = 0.0f;
    bool placed_ = false;
    glm::vec3 smoothed_{0.0f};
};

}  // namespace engine
