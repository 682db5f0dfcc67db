#pragma once
/// The eight tasks' rewards and targets (assets/tasks.json): four levels each, targets cumulative over the
/// task's whole life.

#include <array>
#include <string>

namespace game {

struct TaskRow_Excel {
    static constexpr int kLevels = 4;
    std::array<int, kLevels> reward{};       ///< coins for collecting level 0..3
    std::array<int, kLevels> targetCount{};  ///< progress needed for level 0..3, rising
};

struct TaskList_Excel {
    static constexpr int kTasks = 8;
    std::array<TaskRow_Excel, kTasks> task;  ///< by task id

    /// Reads a table file. A missing or bad row logs a line naming the file and becomes a row that can never
    /// be collected; false when any row was not good.
    static bool Read(const std::string& path, TaskList_Excel& out);
    /// The game's table, read from the asset folder on first use.
    static const TaskList_Excel& Table();
};

}  // namespace game
