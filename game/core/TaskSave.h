#pragma once
/// One task's stored progress; the index in `Save_json::task` is the task id.

namespace game {

struct TaskSave {
    static constexpr int kFinished = 4;  ///< `lv` once all four levels are collected

    int lv = 0;        ///< reward steps collected, 0..4 (4: finished)
    int progress = 0;  ///< count gathered over the task's whole life
};

}  // namespace game
