/*
 * Resolves the chosen car to an owned record, spawns it as the player's vehicle with its stats
 * turned into wheel and speed settings, and lines the traffic up ahead along z. After that, each
 * frame with an active player vehicle finds the lead traffic car, moves the cars that were passed
 * to the front and switches the whole column between moving and stopped. firstCar links these
 * steps: it is the index from which the next free place is measured.
 */
#include "game/race/CarSpawn.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/race/AICar.h"

namespace game {

namespace {

// The owned record of the chosen car. A choice that names no owned car (a damaged or hand-edited record)
// falls back to the first owned car, else to car 0 of the catalogue with its base stats, instead of failing
// the level.
Car ChosenCar() {
    const int id = Save::save.choseCar;
    if (const Car* car = GlobalCarHandler::FindCar(id))
        return *car;
    if (!Save::save.cars.empty()) {
        engine::Log::Info("Chosen car " + std::to_string(id) + " is not owned; driving car " +
                          std::to_string(Save::save.cars.front().id));
        return Save::save.cars.front();
    }
    engine::Log::Info("Chosen car " + std::to_string(id) + " is not owned and no car is; driving car 0");
    return GlobalCarHandler::NewCar(0);
}

}  // namespace

void CarSpawn::Init() {
    const Car car = ChosenCar();
    const glm::vec3 position = carTransform ? carTransform->position() : glm::vec3(0.0f);
    const glm::quat rotation = carTransform ? carTransform->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    engine::VehicleManager::VehicleModel model;
    if (carModel)
        model = [this, &car]() -> engine::GameObject& { return carModel(car); };
    engine::VehicleController& vehicle =
        *engine::VehicleManager::Spawn(model, position, rotation, true, true, true);

    for (engine::VehicleWheel& w : vehicle.Wheels()) {
        // A stat of 0 still leaves a multiplier of 0.3, and a stat of 100 gives about 1.0 (100 /
        // 143 + 0.3).
        w.powerMultiplier = car.stats[0] / 143.0f + 0.3f;
        w.brakingMultiplier = car.stats[2] / 143.0f + 0.3f;
        w.steeringMultiplier = car.stats[3] / 143.0f + 0.3f;
    }
    vehicle.maxSpeed = car.stats[1] * 5.0f;
    vehicle.tractionAssist = car.stats[4] / 100.0f;

    const float playerZ = vehicle.transform().position().z;
    for (size_t i = 0; i < carAI.size(); ++i) {
        carAI[i]->gameObject().SetActive(true);
        // Places grow with the index: with the player at z 0, the cars stand at 30, 45, 60 and so
        // on.
        NewPositionCar(static_cast<int>(i), playerZ + kFirstGap + kCarGap * static_cast<float>(i));
    }
    // The last car placed is the furthest ahead. With no traffic this is -1, which CheckDistans
    // never uses as an index because it returns first.
    firstCar = static_cast<int>(carAI.size()) - 1;
}

void CarSpawn::NewPositionCar(int i, float z) {
    // One lane index picks both the x position and the speed, so stripe and speed must keep the
    // same length and order.
    const int lane = engine::Random::Range(0, static_cast<int>(stripe.size()));
    AICar& car = *carAI[static_cast<size_t>(i)];
    car.transform().SetPosition({stripe[static_cast<size_t>(lane)], kTrafficY, z});
    car.transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    car.speed = speed[static_cast<size_t>(lane)];
}

void CarSpawn::Update() {
    if (engine::VehicleManager::ActivePlayerVehicle())
        CheckDistans();
}

void CarSpawn::CheckDistans() {
    if (carAI.empty())
        return;
    const float playerZ = engine::VehicleManager::ActivePlayerVehicle()->transform().position().z;

    float best = 0.0f;
    for (size_t i = 0; i < carAI.size(); ++i) {
        const float z = carAI[i]->transform().position().z;
        if (z > best) {
            best = z;
            firstCar = static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < carAI.size(); ++i) {
        if (carAI[i]->transform().position().z < playerZ - kBehind) {
            NewPositionCar(static_cast<int>(i),
                           carAI[static_cast<size_t>(firstCar)]->transform().position().z + kCarGap);
            // The moved car becomes the lead at once, so several cars passed in one frame queue up
            // instead of sharing a place: with the lead at 200, they land at 215 and 230.
            firstCar = static_cast<int>(i);
            GlobalEvent::overtaking.RaiseIfBound();
        }
    }
    // Read after the moves, so the distance is that of the new lead car.
    const float leadZ = carAI[static_cast<size_t>(firstCar)]->transform().position().z;
    // Between 200 and 250 ahead neither branch runs and the traffic keeps its state, which
    // prevents flipping between stop and go around one threshold.
    if (leadZ > playerZ + kStopAhead)
        for (AICar* car : carAI) car->Stop();
    if (leadZ < playerZ + kMoveAhead)
        for (AICar* car : carAI) car->Move();
}

}  // namespace game
