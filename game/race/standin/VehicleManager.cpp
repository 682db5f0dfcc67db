/*
 * Assembles cars from components and keeps one shared pointer to the active player vehicle. Spawn
 * lets the optional prefab fill the object first, adds a body if there is none, then the
 * controller, and only then registers the car and attaches the camera. The pointer does not own
 * the car; the controller clears it when destroyed.
 */
#include "game/race/standin/VehicleManager.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/controls/PlayerCamera.h"
#include "game/race/standin/VehicleController.h"

namespace game::standin {

VehicleController& VehicleManager::Spawn(const std::string& model, const glm::vec3& position,
                                         const glm::quat& rotation, bool registerAsPlayer, bool controllable,
                                         bool engineRunning) {
    engine::GameObject& car = engine::GameObject::Create("PlayerCar_" + model);
    car.transform().SetPosition(position);
    car.transform().SetRotation(rotation);
    if (prefab) {
        prefab(car, model);
    } else {
        car.AddComponent<engine::BoxCollider>(glm::vec3(0.0f, 0.7f, 0.0f), glm::vec3(1.8f, 1.4f, 4.2f));
    }
    // A body made by the prefab keeps its own mass and constraints. This comes before the
    // controller is added, because the controller's Awake looks the body up.
    if (!car.GetComponent<engine::Rigidbody>()) {
        auto& body = car.AddComponent<engine::Rigidbody>();
        body.SetMass(1200.0f);
        body.SetConstraints(engine::FreezeRotationX | engine::FreezeRotationY | engine::FreezeRotationZ |
                            engine::FreezePositionY);
    }
    auto& controller = car.AddComponent<VehicleController>();
    controller.canControl = controllable;
    controller.engineRunning = engineRunning;
    if (registerAsPlayer) {
        active_ = &controller;
        // The floating origin follows the player, so far down the road behaves as near the start.
        engine::PhysicsSystem::Get().SetTracked(car.GetComponent<engine::Rigidbody>());
        if (engine::PlayerCamera* camera = ActivePlayerCamera()) {
            camera->target = &car.transform();
            // Reads the active pointer on every call instead of capturing this car, so the camera
            // gets 0 once the car is deregistered or destroyed.
            camera->speedKmh = [] { return active_ ? active_->SpeedKmh() : 0.0f; };
        }
    }
    return controller;
}

void VehicleManager::DeregisterPlayer() {
    // Control goes off while the pointer is still there to reach the car. Its physics step then
    // reads no input, and a simulated car slows by 5 km/h each second.
    if (active_) active_->canControl = false;
    active_ = nullptr;
}

engine::PlayerCamera* VehicleManager::ActivePlayerCamera() { return engine::PlayerCamera::active(); }

void VehicleManager::Reset() {
    // Forgets the car without destroying it or changing its controls.
    active_ = nullptr;
    speedUnit = SpeedUnit::KMH;
    prefab = nullptr;
}

}  // namespace game::standin
