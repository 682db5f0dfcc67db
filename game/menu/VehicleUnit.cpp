#include "game/menu/VehicleUnit.h"

#if RUSHLANE_MENU_HAS_VEHICLE
#include "engine/vehicle/VehicleManager.h"
#endif

namespace game {

#if RUSHLANE_MENU_HAS_VEHICLE
void VehicleUnit::SetMph(bool mph) {
    engine::VehicleManager::SetSpeedUnit(mph ? engine::SpeedUnit::MPH : engine::SpeedUnit::KMH);
}
bool VehicleUnit::IsMph() {
    return engine::VehicleManager::speedUnit() == engine::SpeedUnit::MPH;
}
#else
namespace {
bool unitMph = false;  // until the vehicle package is in the build
}
void VehicleUnit::SetMph(bool mph) {
    unitMph = mph;
}
bool VehicleUnit::IsMph() {
    return unitMph;
}
#endif

}  // namespace game
