#pragma once
/// The task panel's list: refreshes and orders the eight rows (collectable first, then in progress, finished
/// last), shows how many rewards wait and reports that count with `countRawardTask`.

#include <vector>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace engine {
class Text;
}

namespace game {

class TaskPanel;

class Task : public engine::Component, public Initialization {
public:
    engine::Text* countReward_t = nullptr;  ///< editor: the count; its parent is the badge
    std::vector<TaskPanel*> task;           ///< editor: the rows in their laid-out order

    Task();  ///< refreshes on `newTaskProgress` and `addTaskReward` while enabled

    void Init() override { CheckTask(); }
    /// Refreshes every row, orders them, shows the count and raises `countRawardTask` with it.
    void CheckTask();

private:
    void AddTaskReward(int) { CheckTask(); }
};

}  // namespace game
