/*
 * Keeps no copy of the unit: the setter and the query both go straight to `VehicleManager`.
 */
#include "game/menu/VehicleUnit.h"

#include "engine/vehicle/VehicleManager.h"

namespace game {

void VehicleUnit::SetMph(bool mph) {
    engine::VehicleManager::SetSpeedUnit(mph ? engine::SpeedUnit::MPH : engine::SpeedUnit::KMH);
}
bool VehicleUnit::IsMph() {
    return engine::VehicleManager::speedUnit() == engine::SpeedUnit::MPH;
}

}  // namespace game
