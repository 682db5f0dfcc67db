/*
 * Looks up the vehicle on its own object at the start and copies its speed to the listed wheels
 * every frame, or 0 without a vehicle.
 */
#include "game/race/PlayerWheelBlur.h"

#include "engine/core/GameObject.h"
#include "engine/vehicle/VehicleController.h"
#include "game/race/WheelBlurringController.h"

namespace game {

void PlayerWheelBlur::Start() {
    car_ = gameObject().GetComponent<engine::VehicleController>();
}

void PlayerWheelBlur::Update() {
    const float speed = car_ ? car_->SpeedKmh() : 0.0f;
    for (WheelBlurringController* wheel : wheels)
        if (wheel)
            wheel->currentSpeed = speed;
}

}  // namespace game
