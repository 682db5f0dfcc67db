#include "game/race/ShowSpeed.h"

#include "engine/core/Transform.h"
#include "engine/platform/Text.h"
#include "game/race/RecordHandler.h"
#include "game/race/standin/Image.h"
#include "game/race/standin/Text.h"
#include "game/race/standin/VehicleController.h"
#include "game/race/standin/VehicleManager.h"

namespace game {

namespace {
void TurnZ(engine::Transform* t, float degrees) {
    if (!t) return;
    const glm::vec3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, degrees});
}
}  // namespace

void ShowSpeed::Init() {
    if (dashboard) dashboard->SetSprite(dashboardMax);
    speedRatio = 2.0f;
}

void ShowSpeed::Update() {
    const standin::VehicleController* player = standin::VehicleManager::ActivePlayerVehicle();
    if (!player) return;
    rotSpeed = player->EngineRpm() / kRpmPerDegree;
    TurnZ(motorArrow, -rotSpeed);
    const bool mph = standin::VehicleManager::speedUnit == standin::VehicleManager::SpeedUnit::MPH;
    rotSpeed = mph ? player->SpeedKmh() * RecordHandler::kMphPerKmh : player->SpeedKmh();
    if (speed_t)
        speed_t->SetText(engine::text::Format("{0}<size=20> {1}</size>",
                                              {engine::text::Pattern0(rotSpeed),
                                               std::string(standin::VehicleManager::SpeedUnitName())}));
    TurnZ(speedArrow, -rotSpeed / speedRatio);
}

}  // namespace game
