#pragma once
/// The driving camera of the vehicle package: first-person from the driver's seat, or third-person behind the
/// car with lag, a field of view that widens a little with speed, and a shake on a crash. Each frame it moves
/// its own object to the computed pose and sets the field of view of a render Camera on that object, if there
/// is one. It goes on following the player's car after the car is let go (a crash), so the view settles
/// behind the abandoned car, with the crash shake, instead of freezing where the run ended.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

class VehicleController;

enum class CameraMode { FirstPerson = 0, ThirdPerson = 1 };

class PlayerCamera : public Component {
public:
    CameraMode mode = CameraMode::ThirdPerson;
    float distance = 6.0f;    ///< third person: metres behind the car
    glm::vec3 offset{0.0f};   ///< third person: shift of the look point in the car's frame (y is height)
    float height = 1.6f;      ///< third person: look point above the car's origin before `offset`
    float smoothing = 10.0f;  ///< third person: how fast the camera catches up, per second
    glm::vec3 seat{-0.35f, 1.15f, 0.2f};  ///< first person: the driver's eye in the car's frame
    float baseFieldOfView = 60.0f;        ///< degrees, vertical
    float speedFieldOfView = 12.0f;       ///< extra degrees at 250 km/h and above

    /// One shake, e.g. on a crash; a new shake replaces one still running.
    void Shake(float strength = 0.35f, float seconds = 0.6f);
    /// Jumps to the wanted pose at once (after a spawn or a change of view).
    void Snap() { snap_ = true; }

    glm::vec3 position() const { return position_; }
    glm::quat rotation() const { return rotation_; }
    float fieldOfView() const { return fieldOfView_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    /// The car is going away: stop following it.
    void ForgetVehicle(const VehicleController& vehicle);

private:
    const VehicleController* followed_ = nullptr;  // the player's car, kept after it is let go
    glm::vec3 position_{0.0f};
    glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView_ = 60.0f;
    float shakeStrength_ = 0.0f;
    float shakeSeconds_ = 0.0f;
    float shakeLeft_ = 0.0f;
    bool snap_ = true;
};

}  // namespace engine
