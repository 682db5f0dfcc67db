#pragma once
/// The main menu's panel controller: which full-screen panel shows, the overlays laid over it and where each
/// one returns to, the device back action, the first start (rules, then the first language), and the reward
/// pop-up.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/Initialization.h"
#include "game/core/TypeReward.h"

namespace game {

class MenuPanel : public engine::Component, public Initialization {
public:
    /// Panel states, compared only inside this component.
    enum class Panel {
        rules,
        language,
        firstLanguage,
        main,
        garage,
        garageColor,
        garageUpgrade,
        setting,
        choseMap,
        dailyReward,
        exit,
        rate,
        data,
        pass,
        task,
        addReward,
    };

    // ---- editor references: panels and controls shown or hidden as a whole
    engine::GameObject* choseMap_panel = nullptr;
    engine::GameObject* setting_panel = nullptr;
    engine::GameObject* top_panel = nullptr;  ///< hidden during the rules and the first language choice
    engine::GameObject* rules_panel = nullptr;
    engine::GameObject* language_panel = nullptr;
    engine::GameObject* garage_panel = nullptr;
    engine::GameObject* reward_panel = nullptr;  ///< daily rewards
    engine::GameObject* main_panel = nullptr;
    engine::GameObject* reward_button = nullptr;         ///< only on the main page
    engine::GameObject* closelanguage_button = nullptr;  ///< hidden while the first language is chosen
    engine::GameObject* exit_panel = nullptr;            ///< overlay
    engine::GameObject* rate_panel = nullptr;            ///< overlay
    engine::GameObject* data_panel = nullptr;            ///< overlay
    engine::GameObject* pass_panel = nullptr;
    engine::GameObject* task_panel = nullptr;
    engine::GameObject* pass_button = nullptr;      ///< pass/task tab strip
    engine::GameObject* block_pass = nullptr;       ///< cover on the pass tab while the tasks show
    engine::GameObject* block_task = nullptr;       ///< cover on the task tab while the pass shows
    engine::GameObject* exit_button = nullptr;      ///< only on the main page
    engine::GameObject* addReward_panel = nullptr;  ///< reward pop-up, laid over anything

    MenuPanel();                ///< the reward handlers listen to their events while enabled
    void OnEnable() override;   ///< adds the device back action
    void OnDisable() override;  ///< removes it
    void OnDestroy() override;  ///< drops a pending first-language binding

    /// First start: rules, with the first language choice to follow; otherwise the main page with the top bar
    /// (and the daily reward when one waits and the menu has been shown before in this launch).
    void Init() override;

    // ---- full panels (hide everything else first)
    void OpenRules();
    void OpenMain();
    void OpenLanguage();
    void OpenFirstLanguage();
    void OpenSetting();
    void OpenGarage();
    void OpenGarageUpgrade();
    void OpenGarageColor();
    void OpenMap();
    void OpenDailyReward();
    void OpenPass();
    void OpenTask();
    // ---- overlays (laid over the panel that is open)
    void OpenExit();
    void OpenRate();
    void OpenData();

    void Exit();  ///< quits the game
    /// The device back action and every close control: steps back from the open panel.
    void Back();

    Panel openPanel() const { return open_panel; }
    Panel closePanel() const { return close_panel; }
    Panel addClosePanel() const { return addClose_panel; }

private:
    void CloseAll();
    void CloseExit();
    void CloseRate();
    void CloseData();
    void OpenAddReward();
    void CloseAddReward();
    void Overlay(engine::GameObject* panel, Panel state);

    void ChoseFirstLanguage();
    void AddPassReward(bool pass, int level, TypeReward type, int amount);
    void AddTaskReward(int coins);
    void AddDailyReward(int day, int coins);

    Panel open_panel = Panel::rules;
    Panel close_panel = Panel::rules;     // return of the daily rewards and the three overlays
    Panel addClose_panel = Panel::rules;  // return of the reward pop-up
    bool firstLanguageBound_ = false;
    int backListener_ = -1;  // the device back action's listener while enabled
};

}  // namespace game
