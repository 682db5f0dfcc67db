/*
 * Puts the shared static state back to its launch values by plain assignment, raising no events on
 * the bus.
 */
#include "game/core/GameStatics.h"

#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/Instance.h"
#include "game/core/LoadSceneHandler.h"
#include "game/core/Save.h"

namespace game {

void ResetGameStatics() {
    Save::save = Save_json{};
    GlobalData::startGame = false;
    GlobalData::dailyReward = false;
    GlobalData::showAds = false;
    GlobalCarHandler::carList.clear();
    // Only the pointer is dropped; the object it named is not destroyed here.
    Instance::instance = nullptr;
    LoadSceneHandler::loadScene = Scene::not_;
}

}  // namespace game
