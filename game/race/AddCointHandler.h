#pragma once
/// The run's coins: accrue with speed every frame, a random bonus per near miss, rounded and paid at the
/// crash, and paid once more when the doubling is granted.

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class AddCointHandler : public engine::Component {
public:
    static constexpr int kBonusMin = 19;  ///< near-miss bonus, both ends included
    static constexpr int kBonusMax = 30;

    // Editor references.
    engine::Text* countCoint = nullptr;
    engine::Text* countCointEnd = nullptr;
    engine::Text* addCointDangerCollision = nullptr;
    engine::Text* rewardX2_t = nullptr;
    engine::GameObject* rewardX2_panel = nullptr;
    engine::GameObject* rewardX2_button = nullptr;
    engine::GameObject* next_button = nullptr;
    engine::Transform* next_transform = nullptr;

    float coint = 0.0f;  ///< the run's coins so far
    bool stop = false;   ///< true while paused

    AddCointHandler();  ///< listens to its events while enabled
    void LateUpdate() override;

    /// The double-coins control: asks the adverts for a rewarded video.
    void ClickAddRewardX2();
    void CloseRewardX2();

    void Crash();
    void StopAdd() { stop = true; }
    void StartAdd() { stop = false; }
    void DangerCollision();
    void RewardX2();

private:
    void HidenDangerCollision();

    std::string shown_;  // the running counter's text, composed without allocating
    bool paid_ = false;  // the run's coins are paid once, whatever raises `crash` again
};

}  // namespace game
