#pragma once
/// Local stand-in for the vehicle package's manager until engine/vehicle exists: spawns the player car, knows the
/// active player vehicle and camera, and holds the global speed unit.

#include <functional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class GameObject;
class PlayerCamera;
}  // namespace engine

namespace game::standin {

class VehicleController;

class VehicleManager {
public:
    enum class SpeedUnit { KMH, MPH };
    static inline SpeedUnit speedUnit = SpeedUnit::KMH;
    static std::string_view SpeedUnitName() { return speedUnit == SpeedUnit::MPH ? "MPH" : "KMH"; }

    /// Builds a car model's body on a fresh object (model, colliders, sensors); set by the level.
    using Prefab = std::function<void(engine::GameObject& car, const std::string& model)>;
    static inline Prefab prefab;

    /// Creates the vehicle of `model` at a pose; as player vehicle it becomes the active one and the player
    /// camera follows it.
    static VehicleController& Spawn(const std::string& model, const glm::vec3& position, const glm::quat& rotation,
                                    bool registerAsPlayer, bool controllable, bool engineRunning);
    /// The player's vehicle, or nullptr (none spawned, deregistered, or gone with its scene).
    static VehicleController* ActivePlayerVehicle() { return active_; }
    /// The car stays where it is, uncontrolled; there is no active player vehicle any more.
    static void DeregisterPlayer();
    static engine::PlayerCamera* ActivePlayerCamera();

    /// Back to program start (tests).
    static void Reset();

private:
    friend class VehicleController;
    static inline VehicleController* active_ = nullptr;
};

}  // namespace game::standin
