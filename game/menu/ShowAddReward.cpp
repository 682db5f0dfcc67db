/*
 * Keeps two counts that arrive by separate events and redraws one badge from their sum whenever
 * either changes.
 */
#include "game/menu/ShowAddReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Text.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"

namespace game {

ShowAddReward::ShowAddReward() {
    Listen<&GlobalEvent::countRawardPass, &ShowAddReward::CountRawardPass>();
    Listen<&GlobalEvent::countRawardTask, &ShowAddReward::CountRawardTask>();
}

void ShowAddReward::CheckCountReward() {
    if (!countReward_t)
        return;
    // Widened before the addition, so two large counts cannot overflow `int`.
    const long long sum = static_cast<long long>(countPassReward) + countTaskReward;
    // A zero sum hides the badge and leaves its old text.
    if (engine::Transform* badge = countReward_t->transform().parent())
        badge->gameObject().SetActive(sum > 0);
    if (sum > 0)
        countReward_t->SetText(engine::text::Int(sum));
}

}  // namespace game
