/*
 * Fills the save record with its starting state once. GlobalSetting tests the same `newGame` flag
 * for its first-launch defaults, so its Init has to run before this one sets it.
 */
#include "game/core/NewGame.h"

#include "game/core/GlobalCarHandler.h"
#include "game/core/Save.h"

namespace game {

void NewGame::Init() {
    Save_json& save = Save::save;
    if (save.task.empty())
        save.task.resize(kTaskCount);
    // Despite its name, a true flag means the starting state has already been given.
    if (save.newGame)
        return;

    save.newGame = true;
    save.sound = 0.0f;
    save.music = -10.0f;
    save.takeDailyReward[0] = true;
    save.buyMap[0] = true;
    // The car is copied from the catalogue, which must be published by now.
    GlobalCarHandler::AddCar(0);
}

}  // namespace game
