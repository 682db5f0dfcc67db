/*
 * Keeps the menu's current state in `open_panel` and switches objects on and off to match. Pages
 * replace one another through CloseAll, while overlays are shown on top and remember the state
 * beneath them. The reward popup has its own memory, separate from the overlays'. Back reads the
 * state to decide where to go, so each opener must set it. The garage's upgrade and colour views
 * change only the state here and leave their controls to the listeners of the raised events.
 */
#include "game/menu/MenuPanel.h"

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"

namespace game {

namespace {

void Show(engine::GameObject* object, bool visible) {
    if (object)
        object->SetActive(visible);
}

}  // namespace

MenuPanel::MenuPanel() {
    Listen<&GlobalEvent::addPassReward, &MenuPanel::AddPassReward>();
    Listen<&GlobalEvent::addTaskReward, &MenuPanel::AddTaskReward>();
    Listen<&GlobalEvent::addDailyReward, &MenuPanel::AddDailyReward>();
}

void MenuPanel::OnEnable() {
    // The callback holds `this`, so the id is kept for OnDisable to remove it; -1 means none is
    // registered.
    backListener_ = engine::Input::AddBackListener([this] { Back(); });
}

void MenuPanel::OnDisable() {
    if (backListener_ >= 0)
        engine::Input::RemoveBackListener(backListener_);
    backListener_ = -1;
}

void MenuPanel::OnDestroy() {
    // The first-language binding lives outside the enable step; it must not outlive the component.
    if (firstLanguageBound_)
        GlobalEvent::newLanguage.Unbind<&MenuPanel::ChoseFirstLanguage>(this);
    firstLanguageBound_ = false;
}

void MenuPanel::Init() {
    if (Save::save.rules) {
        OpenMain();
        // `startGame` is set at the end of Init, so this test sees its value from before this
        // call.
        if (GlobalData::startGame && GlobalData::dailyReward)
            OpenDailyReward();
        Show(top_panel, true);
    } else {
        OpenRules();
        // A one-shot binding outside the enable step, so not a Listen: it answers the first language choice
        // only and unbinds itself when it runs.
        if (!firstLanguageBound_) {
            GlobalEvent::newLanguage.Bind<&MenuPanel::ChoseFirstLanguage>(this);
            firstLanguageBound_ = true;
        }
    }
    GlobalData::startGame = true;
}

// Leaves `top_panel`, `exit_panel`, `rate_panel` and `addReward_panel` as they are.
void MenuPanel::CloseAll() {
    for (engine::GameObject* object :
         {exit_button, reward_button, pass_button, main_panel, setting_panel, rules_panel, language_panel,
          garage_panel, reward_panel, choseMap_panel, task_panel, pass_panel, data_panel})
        Show(object, false);
}

void MenuPanel::OpenRules() {
    CloseAll();
    Show(top_panel, false);
    Show(rules_panel, true);
    open_panel = Panel::rules;
}

void MenuPanel::OpenMain() {
    CloseAll();
    Show(reward_button, true);
    Show(exit_button, true);
    Show(main_panel, true);
    open_panel = Panel::main;
}

void MenuPanel::OpenLanguage() {
    CloseAll();
    Show(reward_button, false);
    Show(language_panel, true);
    open_panel = Panel::language;
}

void MenuPanel::OpenFirstLanguage() {
    OpenLanguage();
    // The language page is reused without its close control, and the state set next makes Back do
    // nothing, so the player has to pick a language.
    Show(closelanguage_button, false);
    open_panel = Panel::firstLanguage;
}

void MenuPanel::OpenSetting() {
    CloseAll();
    Show(setting_panel, true);
    open_panel = Panel::setting;
    GlobalEvent::openSetting.RaiseIfBound();
}

void MenuPanel::OpenGarage() {
    CloseAll();
    Show(garage_panel, true);
    open_panel = Panel::garage;
    // Raised after the panel is active, because Garage hears the event only while enabled.
    GlobalEvent::openGarage.RaiseIfBound();
}

void MenuPanel::OpenGarageUpgrade() {
    open_panel = Panel::garageUpgrade;
    GlobalEvent::openGarageUpgrade.RaiseIfBound();
}

void MenuPanel::OpenGarageColor() {
    open_panel = Panel::garageColor;
    GlobalEvent::openGarageColor.RaiseIfBound();
}

void MenuPanel::OpenMap() {
    CloseAll();
    Show(choseMap_panel, true);
    open_panel = Panel::choseMap;
    GlobalEvent::openChoseMap.RaiseIfBound();
}

void MenuPanel::OpenDailyReward() {
    CloseAll();
    Show(reward_panel, true);
    // Remembers where the page was opened from, for Back: the garage returns to the garage,
    // anything else to the main page.
    close_panel = open_panel;
    open_panel = Panel::dailyReward;
}

void MenuPanel::OpenPass() {
    CloseAll();
    Show(pass_panel, true);
    Show(block_pass, false);
    Show(block_task, true);
    Show(pass_button, true);
    open_panel = Panel::pass;
    GlobalEvent::openPass.RaiseIfBound();
}

void MenuPanel::OpenTask() {
    CloseAll();
    Show(task_panel, true);
    Show(block_pass, true);
    Show(block_task, false);
    Show(pass_button, true);
    open_panel = Panel::task;
}

// Saves the current state before replacing it. Opening the exit question over the garage stores
// garage, and closing it restores that without reopening the page. There is one slot, so it serves
// one overlay at a time.
void MenuPanel::Overlay(engine::GameObject* panel, Panel state) {
    Show(panel, true);
    close_panel = open_panel;
    open_panel = state;
}

void MenuPanel::OpenExit() {
    Overlay(exit_panel, Panel::exit);
}

void MenuPanel::OpenRate() {
    // Once `rate` is set in the save, the question no longer opens.
    if (Save::save.rate)
        return;
    Overlay(rate_panel, Panel::rate);
}

void MenuPanel::OpenData() {
    Overlay(data_panel, Panel::data);
}

void MenuPanel::CloseExit() {
    Show(exit_panel, false);
    open_panel = close_panel;
}

void MenuPanel::CloseRate() {
    Show(rate_panel, false);
    open_panel = close_panel;
}

void MenuPanel::CloseData() {
    Show(data_panel, false);
    open_panel = close_panel;
}

void MenuPanel::OpenAddReward() {
    Show(addReward_panel, true);
    // Uses its own slot so that `close_panel` survives. With the daily page opened from the
    // garage, collecting stores dailyReward here while `close_panel` still says garage, so closing
    // the popup and then pressing back leads to the garage.
    addClose_panel = open_panel;
    open_panel = Panel::addReward;
}

void MenuPanel::CloseAddReward() {
    Show(addReward_panel, false);
    open_panel = addClose_panel;
}

void MenuPanel::Exit() {
    engine::Application::Quit();
}

// Goes up one step per press: from the colour view it takes three to reach the main page, through
// upgrade and garage. The first three states ignore the press.
void MenuPanel::Back() {
    switch (open_panel) {
        case Panel::rules:
        case Panel::firstLanguage:
        case Panel::main:
            break;
        case Panel::language:
            OpenSetting();
            break;
        case Panel::garage:
        case Panel::setting:
        case Panel::pass:
        case Panel::task:
            OpenMain();
            break;
        case Panel::garageColor:
            OpenGarageUpgrade();
            break;
        case Panel::garageUpgrade:
        case Panel::choseMap:
            OpenGarage();
            break;
        case Panel::dailyReward:
            if (close_panel == Panel::garage)
                OpenGarage();
            else
                OpenMain();
            break;
        case Panel::exit:
            CloseExit();
            break;
        case Panel::rate:
            CloseRate();
            break;
        case Panel::data:
            CloseData();
            break;
        case Panel::addReward:
            CloseAddReward();
            break;
    }
}

void MenuPanel::ChoseFirstLanguage() {
    OpenMain();
    Show(top_panel, true);
    Show(closelanguage_button, true);
    // Without this, every later language change in the settings would throw the player back to the
    // main page. Clearing the flag tells OnDestroy that nothing is left to unbind.
    GlobalEvent::newLanguage.Unbind<&MenuPanel::ChoseFirstLanguage>(this);
    firstLanguageBound_ = false;
}

// The three reward handlers ignore the event's details and only open the popup.
void MenuPanel::AddPassReward(bool, int, TypeReward, int) {
    OpenAddReward();
}
void MenuPanel::AddTaskReward(int) {
    OpenAddReward();
}
void MenuPanel::AddDailyReward(int, int) {
    OpenAddReward();
}

}  // namespace game
