// Panel navigation on bare panel objects: which objects show, where back goes, the first start and the
// pop-up.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "game/core/GameStatics.h"
#include "game/core/GlobalData.h"
#include "game/core/GlobalEvent.h"
#include "game/core/Save.h"
#include "game/menu/MenuPanel.h"

namespace game {
namespace {

using Panel = MenuPanel::Panel;

// Counts the panel-opening events the menu raises.
struct EventCounter {
    // GoogleTest makes a new fixture for each test, so these counts start at zero every time and
    // the exact totals checked later hold.
    int openSetting = 0, openGarage = 0, openGarageUpgrade = 0, openGarageColor = 0, openChoseMap = 0,
        openPass = 0;
    void OpenSetting() { ++openSetting; }
    void OpenGarage() { ++openGarage; }
    void OpenGarageUpgrade() { ++openGarageUpgrade; }
    void OpenGarageColor() { ++openGarageColor; }
    void OpenChoseMap() { ++openChoseMap; }
    void OpenPass() { ++openPass; }
};

// Hangs a MenuPanel on a bare "Canvas" and gives it twenty empty objects in place of the built
// menu scene. Tests drive the menu by its methods or by raising global events, then compare the
// active objects and the recorded panels. No frames are run, so everything checked here has to
// happen inside the call itself.
class MenuPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine has to exist before the first GameObject is created, and the optional lets
        // TearDown end it at a chosen moment.
        services.emplace();
        ResetGameStatics();
        // The events are global and hold the address of this fixture's counter, so each Bind here
        // needs its matching Unbind in TearDown; a leftover one would point into a destroyed
        // fixture.
        GlobalEvent::openSetting.Bind<&EventCounter::OpenSetting>(&events);
        GlobalEvent::openGarage.Bind<&EventCounter::OpenGarage>(&events);
        GlobalEvent::openGarageUpgrade.Bind<&EventCounter::OpenGarageUpgrade>(&events);
        GlobalEvent::openGarageColor.Bind<&EventCounter::OpenGarageColor>(&events);
        GlobalEvent::openChoseMap.Bind<&EventCounter::OpenChoseMap>(&events);
        GlobalEvent::openPass.Bind<&EventCounter::OpenPass>(&events);

        engine::GameObject& root = engine::GameObject::Create("Canvas");
        // The component is added before its panel fields are filled, so nothing may open a panel
        // until the loop below has run.
        menu = &root.AddComponent<MenuPanel>();
        MenuPanel& m = *menu;
        // Each row pairs an object name with the address of the menu field it belongs to, so one
        // pass fills the menu and the lookup map under the same name. A panel missing here would
        // be absent from Visible() too.
        for (auto [name, field] : std::initializer_list<std::pair<const char*, engine::GameObject**>>{
                 {"choseMap_panel", &m.choseMap_panel}, {"setting_panel", &m.setting_panel},
                 {"top_panel", &m.top_panel},           {"rules_panel", &m.rules_panel},
                 {"language_panel", &m.language_panel}, {"garage_panel", &m.garage_panel},
                 {"reward_panel", &m.reward_panel},     {"main_panel", &m.main_panel},
                 {"reward_button", &m.reward_button},   {"closelanguage_button", &m.closelanguage_button},
                 {"exit_panel", &m.exit_panel},         {"rate_panel", &m.rate_panel},
                 {"data_panel", &m.data_panel},         {"pass_panel", &m.pass_panel},
                 {"task_panel", &m.task_panel},         {"pass_button", &m.pass_button},
                 {"block_pass", &m.block_pass},         {"block_task", &m.block_task},
                 {"exit_button", &m.exit_button},       {"addReward_panel", &m.addReward_panel}}) {
            engine::GameObject& o = engine::GameObject::Create(name, &root.transform());
            // Everything starts hidden, so whatever Visible() lists was shown by the menu and not
            // by the set-up.
            o.SetActive(false);
            *field = &o;
            objects[name] = &o;
        }
    }
    void TearDown() override {
        GlobalEvent::openSetting.Unbind<&EventCounter::OpenSetting>(&events);
        GlobalEvent::openGarage.Unbind<&EventCounter::OpenGarage>(&events);
        GlobalEvent::openGarageUpgrade.Unbind<&EventCounter::OpenGarageUpgrade>(&events);
        GlobalEvent::openGarageColor.Unbind<&EventCounter::OpenGarageColor>(&events);
        GlobalEvent::openChoseMap.Unbind<&EventCounter::OpenChoseMap>(&events);
        GlobalEvent::openPass.Unbind<&EventCounter::OpenPass>(&events);
        services.reset();  // destroys the menu, which unbinds
        ResetGameStatics();
    }
    std::optional<engine::Engine> services;

    // Names of the active objects, sorted.
    std::vector<std::string> Visible() const {
        // The map iterates in key order, which is why the expected lists in the tests must be
        // written alphabetically, not in the order the panels open.
        std::vector<std::string> out;
        for (const auto& [name, object] : objects)
            if (object->activeSelf())
                out.push_back(name);
        return out;
    }
    // at() throws on an unknown name, so a misspelt panel fails the test instead of reading as
    // hidden.
    bool Shown(const char* name) const { return objects.at(name)->activeSelf(); }

    EventCounter events;
    MenuPanel* menu = nullptr;
    // Plain pointers to objects the engine owns; they are dead once TearDown resets services.
    std::map<std::string, engine::GameObject*> objects;
};

using Strings = std::vector<std::string>;

TEST_F(MenuPanelTest, FirstStartGoesRulesThenLanguageThenMainWithTheTopBar) {
    // The rules flag is left as the reset put it, which sends Init to the rules page; tests that
    // want the main page set it to true first.
    menu->Init();
    EXPECT_EQ(menu->openPanel(), Panel::rules);
    EXPECT_EQ(Visible(), Strings{"rules_panel"});
    EXPECT_TRUE(GlobalData::startGame);

    menu->Back();  // nothing on the rules
    EXPECT_EQ(menu->openPanel(), Panel::rules);

    menu->OpenFirstLanguage();  // the accept control
    EXPECT_EQ(menu->openPanel(), Panel::firstLanguage);
    EXPECT_EQ(Visible(), Strings{"language_panel"});
    menu->Back();  // nothing while the first language is chosen
    EXPECT_EQ(menu->openPanel(), Panel::firstLanguage);

    // Stands for the player picking a language. The menu listens for this during the first start,
    // and that is what moves it on to the main page.
    GlobalEvent::newLanguage.Raise();
    EXPECT_EQ(menu->openPanel(), Panel::main);
    // closelanguage_button shows here but not in the next test, which reaches the main page
    // without passing through the first language choice.
    EXPECT_EQ(Visible(),
              (Strings{"closelanguage_button", "exit_button", "main_panel", "reward_button", "top_panel"}));

    // Later language choices from the settings do not jump to the main page.
    menu->OpenLanguage();
    // The same event as before, now with nothing bound to it, so the language page stays open.
    GlobalEvent::newLanguage.Raise();
    EXPECT_EQ(menu->openPanel(), Panel::language);
    EXPECT_FALSE(GlobalEvent::newLanguage.HasBindings());
}

TEST_F(MenuPanelTest, AcceptedRulesOpenTheMainPageAndTheDailyRewardOnlyOnALaterVisit) {
    Save::save.rules = true;
    GlobalData::dailyReward = true;
    menu->Init();  // first arrival in this launch: no daily reward panel
    EXPECT_EQ(menu->openPanel(), Panel::main);
    EXPECT_EQ(Visible(), (Strings{"exit_button", "main_panel", "reward_button", "top_panel"}));
    EXPECT_FALSE(GlobalEvent::newLanguage.HasBindings());

    // The same menu is started again, so the different result comes from what the first Init left
    // behind, while the rules and reward flags are unchanged.
    menu->Init();  // back from a run
    EXPECT_EQ(menu->openPanel(), Panel::dailyReward);
    // The main page is recorded as the place to return to, although the reward panel is what
    // shows.
    EXPECT_EQ(menu->closePanel(), Panel::main);
    EXPECT_EQ(Visible(), (Strings{"reward_panel", "top_panel"}));

    GlobalData::dailyReward = false;
    menu->Init();
    EXPECT_EQ(menu->openPanel(), Panel::main);
}

TEST_F(MenuPanelTest, FullPanelsShowOnlyTheirObjectsAndRaiseTheirEvents) {
    Save::save.rules = true;
    menu->Init();
    menu->OpenSetting();
    EXPECT_EQ(Visible(), (Strings{"setting_panel", "top_panel"}));
    menu->OpenGarage();
    EXPECT_EQ(Visible(), (Strings{"garage_panel", "top_panel"}));
    // Neither call changes the visible objects, so the event counts at the end are what prove that
    // they did something.
    menu->OpenGarageUpgrade();  // the garage switches its own view
    menu->OpenGarageColor();
    EXPECT_EQ(Visible(), (Strings{"garage_panel", "top_panel"}));
    menu->OpenMap();
    EXPECT_EQ(Visible(), (Strings{"choseMap_panel", "top_panel"}));
    menu->OpenPass();
    // Each tab shows the cover named after the other one: the pass page brings block_task, the
    // task page block_pass, and pass_button stays for both.
    EXPECT_EQ(Visible(), (Strings{"block_task", "pass_button", "pass_panel", "top_panel"}));
    menu->OpenTask();
    EXPECT_EQ(Visible(), (Strings{"block_pass", "pass_button", "task_panel", "top_panel"}));
    menu->OpenLanguage();  // the covers stay as they were; they sit on the hidden tab strip
    EXPECT_EQ(Visible(), (Strings{"block_pass", "language_panel", "top_panel"}));
    EXPECT_EQ(events.openSetting, 1);
    EXPECT_EQ(events.openGarage, 1);
    EXPECT_EQ(events.openGarageUpgrade, 1);
    EXPECT_EQ(events.openGarageColor, 1);
    EXPECT_EQ(events.openChoseMap, 1);
    EXPECT_EQ(events.openPass, 1);
}

// Every row of the back table: how to get there, where one back leads, what is then on screen.
struct BackCase {
    // Printed with a failure through SCOPED_TRACE, since all rows share the same check lines.
    const char* name;
    // Runs from the main page with the overlays hidden and must end on the panel whose back step
    // is tested.
    std::function<void(MenuPanel&)> reach;
    Panel after;
    const char* shown;   // an object that must be visible after the back
    const char* hidden;  // an object that must be hidden after the back
};

TEST_F(MenuPanelTest, BackTable) {
    const BackCase cases[] = {
        {"rules", [](MenuPanel& m) { m.OpenRules(); }, Panel::rules, "rules_panel", "main_panel"},
        {"firstLanguage", [](MenuPanel& m) { m.OpenFirstLanguage(); }, Panel::firstLanguage, "language_panel",
         "setting_panel"},
        {"main", [](MenuPanel& m) { m.OpenMain(); }, Panel::main, "main_panel", "exit_panel"},
        {"language", [](MenuPanel& m) { m.OpenLanguage(); }, Panel::setting, "setting_panel",
         "language_panel"},
        {"garage", [](MenuPanel& m) { m.OpenGarage(); }, Panel::main, "main_panel", "garage_panel"},
        {"garageColor",
         [](MenuPanel& m) {
             // The three garage views share garage_panel, so this row and the next are told apart
             // by openPanel(), not by what is on screen.
             m.OpenGarage();
             m.OpenGarageUpgrade();
             m.OpenGarageColor();
         },
         Panel::garageUpgrade, "garage_panel", "main_panel"},
        {"garageUpgrade",
         [](MenuPanel& m) {
             m.OpenGarage();
             m.OpenGarageUpgrade();
         },
         Panel::garage, "garage_panel", "main_panel"},
        {"setting", [](MenuPanel& m) { m.OpenSetting(); }, Panel::main, "main_panel", "setting_panel"},
        {"choseMap", [](MenuPanel& m) { m.OpenMap(); }, Panel::garage, "garage_panel", "choseMap_panel"},
        {"dailyReward from garage",
         [](MenuPanel& m) {
             m.OpenGarage();
             m.OpenDailyReward();
         },
         Panel::garage, "garage_panel", "reward_panel"},
        {"dailyReward from main",
         [](MenuPanel& m) {
             m.OpenMain();
             m.OpenDailyReward();
         },
         Panel::main, "main_panel", "reward_panel"},
        {"dailyReward from settings",
         [](MenuPanel& m) {
             // Unlike the garage row above, the settings are not returned to: back from the daily
             // reward leads to the main page here.
             m.OpenSetting();
             m.OpenDailyReward();
         },
         Panel::main, "main_panel", "reward_panel"},
        {"exit",
         [](MenuPanel& m) {
             m.OpenMain();
             m.OpenExit();
         },
         Panel::main, "main_panel", "exit_panel"},
        {"rate over pass",
         [](MenuPanel& m) {
             m.OpenPass();
             m.OpenRate();
         },
         Panel::pass, "pass_panel", "rate_panel"},
        {"data over garage",
         [](MenuPanel& m) {
             m.OpenGarage();
             m.OpenData();
         },
         Panel::garage, "garage_panel", "data_panel"},
        {"pass", [](MenuPanel& m) { m.OpenPass(); }, Panel::main, "main_panel", "pass_panel"},
        {"task", [](MenuPanel& m) { m.OpenTask(); }, Panel::main, "main_panel", "task_panel"},
        {"addReward over task",
         [](MenuPanel& m) {
             m.OpenTask();
             // The pop-up is reached by raising the event, so this row also depends on the menu
             // being bound to it.
             GlobalEvent::addTaskReward.Raise(500);
         },
         Panel::task, "task_panel", "addReward_panel"},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One menu serves all rows, so each starts again from the main page whatever the row
        // before left open.
        menu->OpenMain();
        // Hidden by hand so that an overlay left showing by an earlier row cannot decide the next
        // row's visibility checks.
        for (auto* o : {menu->exit_panel, menu->rate_panel, menu->data_panel, menu->addReward_panel})
            o->SetActive(false);
        c.reach(*menu);
        menu->Back();
        EXPECT_EQ(menu->openPanel(), c.after);
        EXPECT_TRUE(Shown(c.shown));
        EXPECT_FALSE(Shown(c.hidden));
    }
}

TEST_F(MenuPanelTest, OverlaysStackOneLevelOfReturn) {
    Save::save.rules = true;
    menu->Init();
    menu->OpenGarage();
    menu->OpenExit();
    EXPECT_EQ(Visible(), (Strings{"exit_panel", "garage_panel", "top_panel"}));  // laid over, nothing closed
    // closePanel holds one value: OpenExit stored garage, and OpenData now replaces it with exit.
    // The first Back therefore lands on exit, and the second reads exit again, hiding the panel
    // while openPanel() stays the same.
    menu->OpenData();  // a second overlay returns to the first
    EXPECT_EQ(menu->closePanel(), Panel::exit);
    menu->Back();
    EXPECT_EQ(menu->openPanel(), Panel::exit);
    EXPECT_FALSE(Shown("data_panel"));
    menu->Back();
    EXPECT_EQ(menu->openPanel(), Panel::exit);  // the single return level was used up by the data overlay
    EXPECT_FALSE(Shown("exit_panel"));
}

TEST_F(MenuPanelTest, RateOnceRatedChangesNothing) {
    Save::save.rules = true;
    Save::save.rate = true;
    menu->Init();
    menu->OpenPass();
    menu->OpenRate();
    EXPECT_EQ(menu->openPanel(), Panel::pass);
    EXPECT_FALSE(Shown("rate_panel"));
    // The start value of the field, which shows that neither the full pass page nor the refused
    // rate overlay wrote to it.
    EXPECT_EQ(menu->closePanel(), Panel::rules);  // untouched since start
}

TEST_F(MenuPanelTest, RewardPopUpKeepsItsOwnReturnField) {
    Save::save.rules = true;
    menu->Init();
    menu->OpenPass();
    // The pop-up is laid over the pass page, so both objects show, and the first Back removes only
    // the pop-up.
    GlobalEvent::addPassReward.Raise(false, 3, TypeReward::coint, 250);
    EXPECT_EQ(menu->openPanel(), Panel::addReward);
    EXPECT_TRUE(Shown("pass_panel"));
    EXPECT_TRUE(Shown("addReward_panel"));
    menu->Back();
    EXPECT_EQ(menu->openPanel(), Panel::pass);
    EXPECT_TRUE(Shown("pass_panel"));
    menu->Back();
    EXPECT_EQ(menu->openPanel(), Panel::main);

    // Over the data overlay: the pop-up closes first, then the overlay goes back to the garage.
    menu->OpenGarage();
    menu->OpenData();
    // After this the menu holds addReward as open, data in addClosePanel and garage in closePanel.
    // With a single shared field, data would have overwritten garage and the second Back could not
    // reach it.
    GlobalEvent::addDailyReward.Raise(2, 25000);
    EXPECT_EQ(menu->addClosePanel(), Panel::data);
    EXPECT_EQ(menu->closePanel(), Panel::garage);
    menu->Back();
    EXPECT_EQ(menu->openPanel(), Panel::data);
    EXPECT_TRUE(Shown("data_panel"));
    menu->Back();
    EXPECT_EQ(menu->openPanel(), Panel::garage);
    EXPECT_FALSE(Shown("data_panel"));
}

TEST_F(MenuPanelTest, DisabledMenuHearsNoRewardsAndLeavesNoBindings) {
    Save::save.rules = true;
    menu->Init();
    menu->gameObject().SetActive(false);
    EXPECT_FALSE(GlobalEvent::addTaskReward.HasBindings());
    EXPECT_FALSE(GlobalEvent::addPassReward.HasBindings());
    EXPECT_FALSE(GlobalEvent::addDailyReward.HasBindings());
    menu->gameObject().SetActive(true);
    // Exactly one, so switching the menu off and on neither loses the binding nor doubles it,
    // which would handle each reward twice.
    EXPECT_EQ(GlobalEvent::addTaskReward.BindingCount(), 1u);
}

TEST_F(MenuPanelTest, LeavingTheMenuDuringTheFirstStartDropsTheLanguageBinding) {
    menu->Init();
    // Checked first because the final expectation would also pass if the menu had never bound the
    // event.
    ASSERT_TRUE(GlobalEvent::newLanguage.HasBindings());
    // No frame runs between this and the check, so the binding has to be dropped during Destroy
    // itself.
    engine::GameObject::Destroy(menu->gameObject());
    EXPECT_FALSE(GlobalEvent::newLanguage.HasBindings());
}

}  // namespace
}  // namespace game
