/*
 * Merges the general input layer's throttle, brake and steering with the on-screen controls, when
 * there are any, and passes one result to the active player vehicle.
 */
#include "engine/vehicle/controls/PlayerInput.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "engine/vehicle/controls/MobileControls.h"

namespace engine {

void PlayerInput::Update() {
    VehicleController* car = VehicleManager::ActivePlayerVehicle();
    if (!car)
        return;
    float throttle = Input::Throttle();
    float brake = Input::Brake();
    float steer = Input::Axis("steer");
    if (const MobileControls* touch = MobileControls::active()) {
        throttle = std::max(throttle, touch->throttle());
        brake = std::max(brake, touch->brake());
        // Steering is signed, so sizes are compared: touch at -0.8 replaces a key's 0.5, where
        // std::max would keep 0.5.
        if (std::abs(touch->steer()) > std::abs(steer))
            steer = touch->steer();
    }
    car->SetInput(throttle, brake, steer, false);
}

}  // namespace engine
