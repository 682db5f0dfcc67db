/*
 * Turns the daily, task and pass reward events into the matching view of the reward pop-up. A
 * reward with a view of its own first goes through OpenReward, which hides all four views, and
 * then fills in and shows the one that applies, so nothing from an earlier reward stays beside it.
 * References and hooks left unset are skipped.
 */
#include "game/menu/AddReward.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Text.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"

namespace game {

namespace {

void Show(engine::GameObject* object, bool visible) {
    if (object)
        object->SetActive(visible);
}

}  // namespace

AddReward::AddReward() {
    Listen<&GlobalEvent::addDailyReward, &AddReward::DailyReward>();
    Listen<&GlobalEvent::addTaskReward, &AddReward::TaskReward>();
    Listen<&GlobalEvent::addPassReward, &AddReward::AddPassReward>();
}

// The day plays no part: a daily reward looks the same as any other coin reward.
void AddReward::DailyReward(int, int coins) {
    CointReward(coins);
}

void AddReward::OpenReward() {
    Show(reward_panel, true);
    Show(cointReward, false);
    Show(map2Reward, false);
    Show(map3Reward, false);
    Show(car5Reward, false);
}

void AddReward::CointReward(int n) {
    OpenReward();
    Show(cointReward, true);
    if (cointCount_t)
        cointCount_t->SetText(engine::text::Int(n));
}

// The meaning of `amount` depends on `type`: 500 with coint shows the number 500, 3 with map looks
// up the name "Map_3", and with car it is the id given to GlobalCarHandler. The pass flag and the
// id are not used.
void AddReward::AddPassReward(bool, int, TypeReward type, int amount) {
    switch (type) {
        case TypeReward::coint:
            CointReward(amount);
            break;
        case TypeReward::map:
            OpenReward();
            // Map 2 has a view of its own, so neither showMap nor mapName_t is touched for it.
            if (amount == 2) {
                Show(map2Reward, true);
            } else {
                // One picture serves every other map: it is drawn as the map that was won.
                if (showMap)
                    showMap(amount);
                if (mapName_t)
                    mapName_t->SetText(engine::LocalizationTable::Get("Map_" + std::to_string(amount)));
                Show(map3Reward, true);
            }
            break;
        case TypeReward::car: {
            OpenReward();
            const CarInfo& car = GlobalCarHandler::ShowCarInfo(amount);
            if (carName_t)
                carName_t->SetText(car.name);
            if (showCar)
                showCar(car);
            Show(car5Reward, true);
            break;
        }
        case TypeReward::skin:
            break;  // nothing of its own to show: the pop-up keeps its last content
    }
}

}  // namespace game
