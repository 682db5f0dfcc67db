#pragma once
/// One row of the task panel: shows one task's level, progress and reward, and pays the current level out.
/// Collectable rows move to the top of their list, finished rows to the bottom.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "game/core/TaskList_Excel.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class TaskPanel : public engine::Component {
public:
    static constexpr int kLevels = TaskRow_Excel::kLevels;
    static constexpr int kFinished = kLevels;  ///< `lv` once all four levels are collected

    // ---- editor data
    int id = 0;                              ///< the task id, 0 to 7
    std::array<int, kLevels> reward{};       ///< coins for collecting level 0..3
    std::array<int, kLevels> targetCount{};  ///< progress needed for level 0..3
    engine::Image* status_img = nullptr;     ///< the status, and the collect control while a level is due
    engine::Image* panel_img = nullptr;      ///< the row's background
    engine::Text* reward_t = nullptr;        ///< the current level's reward
    engine::Text* status_t = nullptr;
    engine::Text* info_t = nullptr;          ///< the task's description
    engine::Image* progress_img = nullptr;   ///< optional: a bar filled by progress over the target
    std::string done, noDone, addReward;     ///< status sprites: collectable, in progress, finished
    std::string activePanel, noActivePanel;  ///< backgrounds of an active and a finished task

    void OnEnable() override;  ///< refreshes the row's look; its place in the list is the list's to set

    /// Refreshes the row and moves it to the top (collectable) or the bottom (finished) of its list; true
    /// when its current level can be collected.
    bool CheckTask() { return Refresh(true); }
    /// The collect control: pays the current level, moves to the next and raises `addTaskReward`.
    void AddReward();

private:
    bool Refresh(bool move);
};

}  // namespace game
