/*
 * Gathers one run's near misses, overtakes and distance, and books them into the saved tasks when
 * the run crashes. StartGame opens a run and clears its counters; Crash closes it, so a run is
 * booked at most once. The player's vehicle must already be active when openGameScene is raised,
 * or the run counts no distance.
 */
#include "game/race/TaskCollector.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleManager.h"
#include "game/core/GlobalEvent.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/PassRewardList_Excel.h"
#include "game/core/Saturate.h"
#include "game/core/Save.h"

namespace game {

TaskCollector::TaskCollector() {
    Listen<&GlobalEvent::openGameScene, &TaskCollector::StartGame>();
    Listen<&GlobalEvent::dangerCollision, &TaskCollector::DangerCollision>();
    Listen<&GlobalEvent::overtaking, &TaskCollector::Overtaking>();
    Listen<&GlobalEvent::addCar, &TaskCollector::AddCar>();
    Listen<&GlobalEvent::crash, &TaskCollector::Crash>();
}

void TaskCollector::StartGame() {
    dangerCollision = 0;
    overtaking = 0;
    engine::VehicleController* player = engine::VehicleManager::ActivePlayerVehicle();
    playerCar = player ? &player->transform() : nullptr;
    runOpen_ = true;
}

void TaskCollector::Crash() {
    if (!runOpen_)
        return;  // a second crash of the same run, or one outside a run
    runOpen_ = false;
    // Whole metres down the road; a car that ends behind its start has driven no distance.
    const int d = playerCar ? std::max(ClampToInt(playerCar->position().z), 0) : 0;
    playerCar = nullptr;  // the car goes with its scene
    // The total must grow before LvPass runs below, because that compares it with the reward
    // distances. SaturatingAdd guards the sum against integer overflow.
    Save::save.totalDisnace = SaturatingAdd(Save::save.totalDisnace, d);
    // Each level has its own distance task, with the level number as its index. In other scenes
    // the distance goes only into the total.
    switch (LoadSceneHandler::GetScene()) {
        case Scene::lv_0:
            AddProgress(0, d);
            break;
        case Scene::lv_1:
            AddProgress(1, d);
            break;
        case Scene::lv_2:
            AddProgress(2, d);
            break;
        case Scene::lv_3:
            AddProgress(3, d);
            break;
        default:
            break;
    }
    AddProgress(kOvertakeTask, overtaking);
    AddProgress(kNearMissTask, dangerCollision);
    LvPass();
}

void TaskCollector::AddProgress(int n, int count) {
    // A save with fewer tasks than expected is logged and left alone instead of being indexed out
    // of range.
    if (n < 0 || n >= static_cast<int>(Save::save.task.size())) {
        engine::Log::Info("Error Task " + std::to_string(n));
        return;
    }
    int& progress = Save::save.task[static_cast<size_t>(n)].progress;
    progress = SaturatingAdd(progress, count);
    GlobalEvent::newTaskProgress.RaiseIfBound();
}

void TaskCollector::LvPass() {
    if (Save::save.task.size() <= static_cast<size_t>(kPassTask))
        return;
    // Recounted from the total each time and assigned, not added, so repeated calls can't inflate
    // it. With rows at 1000, 5000 and 10000 and a total of 6000, the progress is 2.
    int count = 0;
    if (passReward_list)
        for (const auto& row : passReward_list->passReward_list)
            if (row.distance <= Save::save.totalDisnace)
                ++count;
    Save::save.task[kPassTask].progress = count;
}

}  // namespace game
