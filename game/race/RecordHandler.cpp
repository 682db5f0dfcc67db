/*
 * Counts near misses and overtakes from events and samples the player's speed each frame, then
 * turns the totals into end panel text at the first crash. The counters are plain members that
 * start at zero with the component. Each label is optional, and a missing one is skipped.
 */
#include "game/race/RecordHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Text.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"

namespace game {

RecordHandler::RecordHandler() {
    Listen<&GlobalEvent::dangerCollision, &RecordHandler::DangerCollision>();
    Listen<&GlobalEvent::crash, &RecordHandler::Crash>();
    Listen<&GlobalEvent::overtaking, &RecordHandler::Overtaking>();
}

void RecordHandler::Init() {
    if (engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle())
        playerCar = &player->transform();
}

void RecordHandler::Update() {
    if (const engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle())
        if (player->SpeedKmh() > maxSpeed)
            maxSpeed = player->SpeedKmh();
}

void RecordHandler::Crash() {
    if (written_)
        return;
    written_ = true;
    using engine::text::Format;
    using engine::text::Int;
    // The z position itself is the distance, which takes the run to start at z = 0. The fraction
    // is cut off, and without a player car the distance is 0.
    distance = playerCar ? static_cast<int>(playerCar->position().z) : 0;
    if (dangerCollision_t)
        dangerCollision_t->SetText(Format("{0}", {Int(dangerCollision)}));
    if (overtaking_t)
        overtaking_t->SetText(Format("{0}", {Int(overtaking)}));
    if (distance_t)
        distance_t->SetText(Format("{0} m", {Int(distance)}));
    const bool mph = engine::VehicleManager::speedUnit() == engine::SpeedUnit::MPH;
    // The top speed is kept in km/h and converted only here, so 150 km/h is written as 93 in mph.
    const int top = static_cast<int>(mph ? maxSpeed * kMphPerKmh : maxSpeed);
    if (maxSpeed_t)
        maxSpeed_t->SetText(Format(
            "{0} {1}", {Int(top), std::string(engine::SpeedUnitName(engine::VehicleManager::speedUnit()))}));
}

}  // namespace game
