#pragma once
/// One badge with the number of rewards waiting in the pass and the tasks together.

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class Text;
}

namespace game {

class ShowAddReward : public engine::Component, public Initialization {
public:
    engine::Text* countReward_t = nullptr;  ///< editor: the count; its parent is the badge
    int countPassReward = 0;                ///< last count from the pass
    int countTaskReward = 0;                ///< last count from the tasks

    ShowAddReward();  ///< hears both counts while enabled
    void Init() override { CheckCountReward(); }

private:
    void CountRawardPass(int n) {
        countPassReward = n;
        CheckCountReward();
    }
    void CountRawardTask(int n) {
        countTaskReward = n;
        CheckCountReward();
    }
    void CheckCountReward();
};

}  // namespace game
