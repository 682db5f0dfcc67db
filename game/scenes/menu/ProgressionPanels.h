#pragma once
/// Builders of the progression screens of the main menu: the daily rewards, the tasks, the distance pass and
/// the reward pop-up. Each returns its component, which the menu's start-up list initialises.

namespace engine {
class GameObject;
}

namespace game {

class DailyRewards;
class MenuPanel;

/// The daily-reward panel (`reward_panel`: seven cells `day_0` … `day_6`, the countdown display `timer`) and
/// the component on an always-active object under the canvas; the badge goes on `badgeHost`.
DailyRewards& BuildDailyPanel(engine::GameObject& canvas, MenuPanel& menu, engine::GameObject& badgeHost);

}  // namespace game
