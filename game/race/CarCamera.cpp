#include "game/race/CarCamera.h"

#include "engine/core/GameObject.h"
#include "game/race/standin/VehicleController.h"
#include "game/race/standin/VehicleManager.h"
#include "game/race/standin/VirtualCamera.h"

namespace game {

void CarCamera::Init() {
    standin::VehicleController* player = standin::VehicleManager::ActivePlayerVehicle();
    if (!camera_0 || !player) return;
    camera_0->Follow = &player->transform();
    camera_0->LookAt = &player->transform();
}

}  // namespace game
