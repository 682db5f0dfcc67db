/*
 * Hands the active player vehicle's transform to the virtual camera as both targets, once; without
 * a camera or a player, the targets stay unchanged.
 */
#include "game/race/CarCamera.h"

#include "engine/core/GameObject.h"
#include "engine/services/VirtualCamera.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"

namespace game {

void CarCamera::Init() {
    engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle();
    if (!camera_0 || !player)
        return;
    camera_0->Follow = &player->transform();
    camera_0->LookAt = &player->transform();
}

}  // namespace game
