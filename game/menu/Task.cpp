#include "game/menu/Task.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Text.h"
#include "engine/ui/Text.h"
#include "game/core/GlobalEvent.h"
#include "game/menu/TaskPanel.h"

namespace game {

Task::Task() {
    Listen<&GlobalEvent::newTaskProgress, &Task::CheckTask>();
    Listen<&GlobalEvent::addTaskReward, &Task::AddTaskReward>();
}

void Task::CheckTask() {
    // Back to the list's own order first; each row then moves itself to the top or the bottom.
    for (TaskPanel* row : task)
        if (row)
            row->transform().SetAsLastSibling();
    int count = 0;
    for (TaskPanel* row : task)
        if (row && row->CheckTask())
            ++count;
    if (countReward_t) {
        if (engine::Transform* badge = countReward_t->transform().parent())
            badge->gameObject().SetActive(count > 0);
        if (count > 0)
            countReward_t->SetText(engine::text::Int(count));
    }
    GlobalEvent::countRawardTask.RaiseIfBound(count);
}

}  // namespace game
