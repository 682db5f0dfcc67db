/*
 * Works out a target velocity on request and writes it to the rigid body on every physics step.
 * Start takes the first one; it then stays fixed until Move or Stop runs again, so a new divisor
 * has no effect before that.
 */
#include "game/race/AICar.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"

namespace game {

void AICar::Awake() {
    rgb = gameObject().GetComponent<engine::Rigidbody>();
}

void AICar::Start() {
    Move();
}

void AICar::Move() {
    const engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle();
    const float playerKmh = player ? player->SpeedKmh() : 0.0f;
    const float y = rgb ? rgb->velocity().y : 0.0f;
    // With the player at 80 km/h and a divisor of 8, z is 80 / 8 + 3 = 13; without a player it is
    // 3.
    velocity = {0.0f, y, playerKmh / static_cast<float>(speed) + 3.0f};
}

void AICar::Stop() {
    velocity = {0.0f, rgb ? rgb->velocity().y : 0.0f, 0.0f};
}

void AICar::FixedUpdate() {
    if (!rgb)
        return;
    rgb->SetVelocity(velocity);
    const float spin = rgb->velocity().z;
    for (engine::GameObject* w : wheel)
        if (w)
            w->transform().Rotate({spin, 0.0f, 0.0f});
}

}  // namespace game
