#include "engine/vehicle/VehicleManager.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/PlayerCamera.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleSound.h"

namespace engine {

namespace {

constexpr float kDefaultMass = 1200.0f;
// Low in the body, between the axles: the car leans little and never tips over in a lane change.
constexpr glm::vec3 kDefaultCenterOfMass{0.0f, 0.3f, 0.0f};

bool HasCollider(GameObject& root) {
    if (auto* c = root.GetComponent<Collider>(); c && !c->isTrigger())
        return true;
    for (Transform* child : root.transform().children())
        if (HasCollider(child->gameObject()))
            return true;
    return false;
}

}  // namespace

GameObject& VehicleManager::DefaultModel() {
    GameObject& root = GameObject::Create("car");
    root.AddComponent<BoxCollider>(glm::vec3(0.0f, 0.75f, 0.0f), glm::vec3(1.8f, 0.7f, 4.2f));
    return root;
}

VehicleController* VehicleManager::Spawn(const VehicleModel& model, const glm::vec3& position,
                                         const glm::quat& rotation, bool asPlayer, bool controllable,
                                         bool engineRunning) {
    GameObject& root = model ? model() : DefaultModel();
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    if (!HasCollider(root))
        root.AddComponent<BoxCollider>(glm::vec3(0.0f, 0.75f, 0.0f), glm::vec3(1.8f, 0.7f, 4.2f));
    auto* rb = root.GetComponent<Rigidbody>();
    if (!rb) {
        rb = &root.AddComponent<Rigidbody>();
        rb->SetMass(kDefaultMass);
        rb->SetCenterOfMass(kDefaultCenterOfMass);
    }
    auto* vehicle = root.GetComponent<VehicleController>();
    if (!vehicle)
        vehicle = &root.AddComponent<VehicleController>();
    vehicle->controllable = controllable;
    vehicle->engineRunning = engineRunning;
    // A car nobody drives is a show car: it stays where it is put (a stand, a turntable) instead of falling.
    if (!asPlayer && !controllable)
        rb->SetKinematic(true);
    if (asPlayer) {
        // The player's car is heard from inside: its engine and tyres through the package's mixer group.
        if (!root.GetComponent<VehicleSound>())
            root.AddComponent<VehicleSound>();
        RegisterPlayer(*vehicle);
        if (!camera_) {
            GameObject& cam = GameObject::Create("player_camera");
            cam.AddComponent<PlayerCamera>();
        }
    }
    return vehicle;
}

void VehicleManager::RegisterPlayer(VehicleController& vehicle) {
    player_ = &vehicle;
    if (auto* rb = vehicle.gameObject().GetComponent<Rigidbody>())
        PhysicsSystem::Get().SetTracked(rb);
}

void VehicleManager::DeregisterPlayer() {
    if (!player_)
        return;
    player_->controllable = false;
    player_->SetInput(0.0f, 0.0f, false);
    player_ = nullptr;
    // The origin keeps following the abandoned car, which is still where the run's world is.
}

void VehicleManager::Forget(VehicleController& vehicle) {
    if (player_ == &vehicle)
        player_ = nullptr;
    if (camera_)
        camera_->ForgetVehicle(vehicle);
}

void VehicleManager::ForgetCamera(PlayerCamera& camera) {
    if (camera_ == &camera)
        camera_ = nullptr;
}

void VehicleManager::Reset() {
    player_ = nullptr;
    camera_ = nullptr;
    mobileControlType_ = MobileControlType::Buttons;
    mobileControls_ = true;
    speedUnit_ = SpeedUnit::KMH;
    mixerGroup_ = "Vehicle";
}

}  // namespace engine
