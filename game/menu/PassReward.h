#pragma once
/// One cell of one track of the distance pass: locked (covered), collectable, or collected (covered, marked,
/// drawn at 0.8). Touching a collectable cell grants its reward.

#include "engine/core/Component.h"
#include "game/core/TypeReward.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class PassReward : public engine::Component {
public:
    static constexpr float kCollectedScale = 0.8f;

    // ---- editor references
    engine::Text* lv_t = nullptr;             ///< the level number
    engine::Text* reward_t = nullptr;         ///< the amount, or the name of the map or car
    engine::GameObject* block = nullptr;      ///< cover over a locked or collected cell; takes its touches
    engine::GameObject* addReward = nullptr;  ///< mark of a collected cell
    engine::GameObject* lock = nullptr;       ///< optional: the padlock, shown on a locked cell
    engine::Image* icon_img = nullptr;        ///< optional: coin, map or car, by kind

    // ---- set by Init
    TypeReward type = TypeReward::coint;
    int id = 0;
    int reward = 0;
    bool isBlock = false;  ///< the level's distance is still ahead
    bool isPass = false;   ///< on the pass track (else the free track)
    bool isAddReward = false;

    void Init(int new_id, TypeReward new_type, int new_reward, bool new_isBlock, bool new_isPass,
              bool new_isAddReward);
    /// Redraws the cell.
    void Check();
    /// The cell's collect control: grants the reward by kind, marks it collected, raises `addPassReward`.
    void AddReward();
};

}  // namespace game
