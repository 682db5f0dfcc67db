#pragma once
/// Builders of the progression screens of the main menu: the daily rewards, the tasks, the distance pass and
/// the reward pop-up. Each returns its component, which the menu's start-up list initialises.

namespace engine {
class GameObject;
}

namespace game {

class AddReward;
class DailyRewards;
class MenuPanel;
class Pass;
class ShowAddReward;
class Task;

/// The daily-reward panel (`reward_panel`: seven cells `day_0` … `day_6`, the countdown display `timer`) and
/// the component on an always-active object under the canvas; the badge goes on `badgeHost`.
DailyRewards& BuildDailyPanel(engine::GameObject& canvas, MenuPanel& menu, engine::GameObject& badgeHost);
/// The task panel (`task_panel`: rows `task_row_0` … `task_row_7`) with its list; its badge goes on
/// `badgeHost`.
Task& BuildTaskPanel(engine::GameObject& canvas, MenuPanel& menu, engine::GameObject& badgeHost);
/// The pass panel (`pass_panel`: cells `pass_free_<i>` and `pass_pass_<i>`, markers `lv_<i>`, lines
/// `line_<i>`, the `scrollbar`); its badge goes on `badgeHost`.
Pass& BuildPassPanel(engine::GameObject& canvas, MenuPanel& menu, engine::GameObject& badgeHost);
/// The reward pop-up (`addReward_panel`) and the component that fills it, on an always-active object.
AddReward& BuildRewardPopUp(engine::GameObject& canvas, MenuPanel& menu);
/// The badge of rewards waiting in the pass and the tasks together, on `badgeHost`, and its component on an
/// always-active object under the canvas (it hears the counts raised during start-up).
ShowAddReward& BuildRewardBadge(engine::GameObject& canvas, engine::GameObject& badgeHost);

}  // namespace game
