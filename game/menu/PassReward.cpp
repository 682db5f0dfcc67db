#include "game/menu/PassReward.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/Text.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalCarHandler.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/core/Wallet.h"
#include "game/menu/ChoseMap.h"

namespace game {

namespace {

bool ValidMap(int map) {
    return map >= 0 && map < ChoseMap::kMapCount;
}
bool ValidCar(int car) {
    return car >= 0 && car < GlobalCarHandler::CarCount();
}

}  // namespace

void PassReward::Init(int new_id, TypeReward new_type, int new_reward, bool new_isBlock, bool new_isPass,
                      bool new_isAddReward) {
    id = new_id;
    type = new_type;
    reward = new_reward;
    isBlock = new_isBlock;
    isPass = new_isPass;
    isAddReward = new_isAddReward;
    if (lv_t)
        lv_t->SetText(engine::text::Int(new_id + 1));
    Check();
}

void PassReward::Check() {
    if (block)
        block->SetActive(isBlock || isAddReward);
    if (addReward)
        addReward->SetActive(isAddReward);
    if (lock)
        lock->SetActive(isBlock && !isAddReward);
    if (reward_t) {
        // Coins read as their amount; a map or a car by its name, which says more than its index.
        if (type == TypeReward::map && ValidMap(reward))
            reward_t->SetText(engine::LocalizationTable::Get("Map_" + std::to_string(reward)));
        else if (type == TypeReward::car && ValidCar(reward))
            reward_t->SetText(GlobalCarHandler::ShowCarInfo(reward).name);
        else
            reward_t->SetText(engine::text::Int(reward));
    }
    if (icon_img)
        icon_img->SetSprite(type == TypeReward::map    ? "icon_map_pin"
                            : type == TypeReward::car  ? "icon_car"
                            : type == TypeReward::skin ? "icon_star"
                                                       : "icon_coin");
    if (isAddReward)
        transform().SetLocalScale(glm::vec3(kCollectedScale));
}

void PassReward::AddReward() {
    // Reachable only on a reached cell not yet collected: the cover takes the touches of the others.
    if (isBlock || isAddReward)
        return;
    TypeReward shown = type;
    int amount = reward;
    switch (type) {
        case TypeReward::coint:
            Wallet::Add(reward);
            break;
        case TypeReward::map:
            if (!ValidMap(reward)) {
                engine::Log::Info("Error Pass Reward " + std::to_string(id));
            } else if (Save::save.buyMap[static_cast<size_t>(reward)]) {
                // A map the player already owns is paid at its price instead of being lost.
                shown = TypeReward::coint;
                amount = ChoseMap::priceMap[static_cast<size_t>(reward)];
                Wallet::Add(amount);
            } else {
                Save::save.buyMap[static_cast<size_t>(reward)] = true;
            }
            break;
        case TypeReward::car:
            if (!ValidCar(reward)) {
                engine::Log::Info("Error Pass Reward " + std::to_string(id));
            } else if (GlobalCarHandler::FindCar(reward)) {
                // A car already in the garage would be a second record of it: its price is paid instead.
                shown = TypeReward::coint;
                amount = GlobalCarHandler::ShowCarInfo(reward).price;
                Wallet::Add(amount);
            } else {
                GlobalCarHandler::AddCar(reward);
            }
            break;
        case TypeReward::skin:
            break;  // nothing to grant yet
    }
    auto& claimed = isPass ? Save::save.passRewardPass : Save::save.passRewardFree;
    if (id >= 0 && static_cast<size_t>(id) < claimed.size())
        claimed[static_cast<size_t>(id)] = true;
    isAddReward = true;
    isBlock = true;
    Check();
    GlobalEvent::addPassReward.RaiseIfBound(isPass, id, shown, amount);
}

}  // namespace game
