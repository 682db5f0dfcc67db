/*
 * Reads the active player vehicle each frame and turns its revs and speed into two needle angles
 * and a text. Without a player vehicle Update returns early, which leaves the last reading on the
 * dial.
 */
#include "game/race/ShowSpeed.h"

#include "engine/core/Transform.h"
#include "engine/platform/Text.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/race/RecordHandler.h"
#include "game/race/TextPattern.h"

namespace game {

namespace {
// Replaces only the z angle and keeps x and y, so a needle tilted in the scene stays tilted.
void TurnZ(engine::Transform* t, float degrees) {
    if (!t)
        return;
    const glm::vec3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, degrees});
}
}  // namespace

void ShowSpeed::Init() {
    if (dashboard)
        dashboard->SetSprite(dashboardMax);
    speedRatio = 2.0f;
}

void ShowSpeed::Update() {
    const engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle();
    if (!player)
        return;
    // rotSpeed serves twice: first as the rev needle's angle, where 3000 rpm gives 60 degrees,
    // then as the speed in the shown unit.
    rotSpeed = player->EngineRpm() / kRpmPerDegree;
    TurnZ(motorArrow, -rotSpeed);
    const bool mph = engine::VehicleManager::speedUnit() == engine::SpeedUnit::MPH;
    rotSpeed = mph ? player->SpeedKmh() * RecordHandler::kMphPerKmh : player->SpeedKmh();
    if (speed_t) {
        // "{0}<size=20> {1}</size>" with the speed in pattern "0" and the unit name.
        shown_.clear();
        AppendPattern0(shown_, rotSpeed);
        shown_ += "<size=20> ";
        shown_ += engine::SpeedUnitName(engine::VehicleManager::speedUnit());
        shown_ += "</size>";
        speed_t->SetText(shown_);
    }
    // The needle follows the shown unit: a reading of 100 turns it 50 degrees, in km/h or mph.
    TurnZ(speedArrow, -rotSpeed / speedRatio);
}

}  // namespace game
