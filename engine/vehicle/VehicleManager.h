#pragma once
/// The vehicle package's global state: spawning cars, the one player vehicle, the mobile control type and the
/// speed unit, and the mixer group that vehicle sounds play through.

#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/vehicle/MobileControlType.h"
#include "engine/vehicle/SpeedUnit.h"

namespace engine {

class GameObject;
class PlayerCamera;
class VehicleController;

class VehicleManager {
public:
    /// Builds a car's object hierarchy (models, optionally colliders, a tuned VehicleController) and returns
    /// its root. Whatever it leaves out gets the package's defaults: a chassis box, a 1200 kg Rigidbody, four
    /// wheels.
    using VehicleModel = std::function<GameObject&()>;

    /// Spawns a car at a pose. As player it becomes the active player vehicle, the floating origin follows it
    /// and a player camera is made if the scene has none. Neither player nor controllable, it is a show car:
    /// its body is kinematic and stays where it is put.
    static VehicleController* Spawn(const VehicleModel& model, const glm::vec3& position,
                                    const glm::quat& rotation, bool asPlayer, bool controllable,
                                    bool engineRunning);
    /// The package's own box car (tests, and a stand-in when a model is missing).
    static GameObject& DefaultModel();

    static VehicleController* ActivePlayerVehicle() { return player_; }
    static void RegisterPlayer(VehicleController& vehicle);
    /// The car stays in the world, uncontrolled and coasting; ActivePlayerVehicle() becomes nullptr.
    static void DeregisterPlayer();

    /// The enabled PlayerCamera (the level's driving camera), or nullptr.
    static PlayerCamera* ActivePlayerCamera() { return camera_; }

    static MobileControlType mobileControlType() { return mobileControlType_; }
    static void SetMobileControlType(MobileControlType type) { mobileControlType_ = type; }
    static bool mobileControls() { return mobileControls_; }
    static void SetMobileControls(bool on) { mobileControls_ = on; }
    static SpeedUnit speedUnit() { return speedUnit_; }
    static void SetSpeedUnit(SpeedUnit unit) { speedUnit_ = unit; }
    /// Mixer group of engine, tyre and crash sounds.
    static const std::string& mixerGroup() { return mixerGroup_; }
    static void SetMixerGroup(std::string group) { mixerGroup_ = std::move(group); }

    /// The package's own start values: no player or camera, buttons, controls on screen, km/h, "Vehicle".
    static void Reset();

    // ---- used by the package's components
    static void Forget(VehicleController& vehicle);
    static void SetActiveCamera(PlayerCamera* camera) { camera_ = camera; }
    static void ForgetCamera(PlayerCamera& camera);

private:
    static inline VehicleController* player_ = nullptr;
    static inline PlayerCamera* camera_ = nullptr;
    static inline MobileControlType mobileControlType_ = MobileControlType::Buttons;
    static inline bool mobileControls_ = true;
    static inline SpeedUnit speedUnit_ = SpeedUnit::KMH;
    static inline std::string mixerGroup_ = "Vehicle";
};

}  // namespace engine
