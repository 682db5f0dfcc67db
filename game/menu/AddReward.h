#pragma once
/// Fills the reward pop-up with what was just collected: coins with their amount, the map won or the car won,
/// each with its picture and name. It grants nothing; the pop-up is shown and hidden by the panel navigation.
/// It sits on an object that stays active while the menu runs, so it hears the rewards while the pop-up is
/// hidden.

#include <functional>

#include "engine/core/Component.h"
#include "game/core/CarInfo.h"
#include "game/core/TypeReward.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class AddReward : public engine::Component {
public:
    // ---- editor references
    engine::GameObject* reward_panel = nullptr;  ///< the reward view inside the pop-up
    engine::GameObject* cointReward = nullptr;   ///< the coin view
    engine::Text* cointCount_t = nullptr;        ///< its amount
    engine::GameObject* map2Reward = nullptr;    ///< the picture of map 2
    engine::GameObject* map3Reward = nullptr;    ///< the picture of any other map, drawn as the map won
    engine::GameObject* car5Reward = nullptr;    ///< the picture of a car, drawn as the car won
    engine::Text* mapName_t = nullptr;           ///< the name under map3Reward
    engine::Text* carName_t = nullptr;           ///< the name under car5Reward
    // Editor hooks that draw the pictures as what was won (optional).
    std::function<void(int map)> showMap;             ///< map3Reward's picture becomes that map
    std::function<void(const CarInfo& car)> showCar;  ///< car5Reward's picture becomes that car

    AddReward();  ///< hears the three reward events while enabled

    void DailyReward(int day, int coins);
    void TaskReward(int coins) { CointReward(coins); }
    void AddPassReward(bool pass, int id, TypeReward type, int amount);

private:
    void OpenReward();
    void CointReward(int n);
};

}  // namespace game
