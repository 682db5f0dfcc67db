// The daily ladder in the real menu, on a clock moved by hand: what waits, what a collection pays and
// writes, the countdown and its end, the cycle, the language, and the panel opening by itself after a run.

#include <string>

#include "MenuSceneFixture.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/core/GlobalEvent.h"
#include "game/menu/DailyRewards.h"

namespace game::testing {
namespace {

struct DailyEvents {
    int raised = 0, day = -1, coins = 0;
    void Hit(int d, int c) {
        ++raised;
        day = d;
        coins = c;
    }
};

class DailyRewardsTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        engine::Clock::SetFixed(kNow);
        Save::save.rules = true;  // straight to the main page
        GlobalEvent::addDailyReward.Bind<&DailyEvents::Hit>(&events);
    }
    void TearDown() override {
        GlobalEvent::addDailyReward.Unbind<&DailyEvents::Hit>(&events);
        engine::Clock::UseSystem();
        MenuSceneTest::TearDown();
    }
    std::string State(int day) { return TextOf("state_t_" + std::to_string(day)); }
    std::string Sprite(int day) {
        auto* image = Object("panel_" + std::to_string(day)).GetComponent<engine::Image>();
        return image && image->sprite() ? image->sprite()->name : std::string();
    }
    bool TimerShown() { return Visible("Canvas/reward_panel/timer"); }
    void OpenPanel() { Click("reward_button"); }

    static inline const engine::DateTime kNow = engine::DateTime::FromCivil(2026, 12, 24, 10, 0, 0);
    DailyEvents events;
};

TEST_F(DailyRewardsTest, FirstStartWaitsWithTheBadgeAndPaysTheFirstDayOnce) {
    Save::save.takeDailyReward[0] = true;  // as the first-run set-up leaves it
    OpenMenu();
    EXPECT_TRUE(GlobalData::dailyReward);
    EXPECT_TRUE(Visible("panelCountTakeReward"));
    EXPECT_FALSE(Visible("reward_panel"));  // the first arrival in this launch does not open it
    OpenPanel();
    EXPECT_FALSE(TimerShown());  // nothing counts down while a reward waits
    EXPECT_EQ(State(0), "Get");
    EXPECT_EQ(Sprite(0), "daily_take_0");
    for (int day = 1; day < 7; ++day) EXPECT_EQ(State(day), "Not available") << day;
    EXPECT_EQ(Sprite(6), "daily_noTake_2");

    Click("day_2");  // not waiting: nothing at all
    EXPECT_EQ(events.raised, 0);
    EXPECT_EQ(Save::save.coint, 0);

    Click("day_0");
    Click("Canvas/addReward_panel/card/reward_ok");
    Click("day_0");  // a second time: nothing
    EXPECT_EQ(events.raised, 1);
    EXPECT_EQ(events.day, 0);
    EXPECT_EQ(events.coins, 5000);
    EXPECT_EQ(Save::save.coint, 5000);
    EXPECT_FALSE(GlobalData::dailyReward);
    EXPECT_FALSE(Object("panelCountTakeReward").activeSelf());
    EXPECT_EQ(State(0), "Received");
    EXPECT_EQ(Sprite(0), "daily_add_0");
    EXPECT_TRUE(Visible("Canvas/reward_panel/day_0/plate/received"));
    EXPECT_TRUE(TimerShown());

    const Save_json stored = Stored();  // the collection is a save trigger
    EXPECT_TRUE(stored.addDailyReward[0]);
    EXPECT_FALSE(stored.takeDailyReward[0]);
    EXPECT_EQ(stored.coint, 5000);
    EXPECT_EQ(stored.dateTimeReward, "12/25/2026 10:00:00 AM");
}

TEST_F(DailyRewardsTest, TheCountdownShowsTheTimeLeftAndOpensTheNextDayUnderOneSecond) {
    Save::save.addDailyReward[0] = true;
    Save::save.dateTimeReward = "12/25/2026 10:00:00 AM";
    engine::Clock::Advance(1.0);  // 23:59:59 left
    OpenMenu();
    OpenPanel();
    EXPECT_TRUE(TimerShown());
    EXPECT_EQ(TextOf("timer_t"), "23:59:59");
    EXPECT_EQ(State(1), "23:59:59");  // the next day's cell carries the countdown
    EXPECT_FALSE(GlobalData::dailyReward);

    engine::Clock::Advance(24 * 3600.0 - 1.0 - 1.4);  // 1.4 s left: still counting
    Seconds(1.0f);
    EXPECT_EQ(TextOf("timer_t"), "00:00:01");
    engine::Clock::Advance(1.0);  // 0.4 s left counts as done at the next tick
    Seconds(1.0f);
    EXPECT_FALSE(TimerShown());
    EXPECT_TRUE(GlobalData::dailyReward);
    EXPECT_TRUE(Save::save.takeDailyReward[1]);
    EXPECT_EQ(State(1), "Get");
    EXPECT_TRUE(Object("panelCountTakeReward").activeSelf());  // on the main page's control
}

// The countdown counts every hour left: a collection shows the whole 24-hour wait at once, and a clock set
// back (the stored end more than a day ahead) shows the whole wait rather than what is left of a day.
TEST_F(DailyRewardsTest, TheCountdownShowsEveryHourOfTheWait) {
    Save::save.takeDailyReward[0] = true;
    OpenMenu();
    OpenPanel();
    Click("day_0");
    Click("Canvas/addReward_panel/card/reward_ok");
    EXPECT_EQ(TextOf("timer_t"), "24:00:00");
    EXPECT_EQ(State(1), "24:00:00");

    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"12/25/2026 4:00:00 PM", "30:00:00"},
        {"12/28/2026 10:00:05 AM", "96:00:05"},
        {"12/24/2026 11:30:00 AM", "01:30:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Save::save.dateTimeReward = c.stored;
        ASSERT_TRUE(engine::SceneManager::LoadScene("mainMenu"));  // the menu reads the stored end afresh
        Frames(1);
        OpenPanel();
        EXPECT_EQ(TextOf("timer_t"), c.shown);
        EXPECT_EQ(State(1), c.shown);
    }
}

TEST_F(DailyRewardsTest, AWeekAwayOpensOnlyTheNextDay) {
    Save::save.addDailyReward[0] = Save::save.addDailyReward[1] = true;
    Save::save.dateTimeReward = "12/25/2026 10:00:00 AM";
    engine::Clock::Advance(7 * 24 * 3600.0);
    OpenMenu();
    OpenPanel();
    EXPECT_EQ(State(0), "Received");
    EXPECT_EQ(State(1), "Received");
    EXPECT_EQ(State(2), "Get");
    for (int day = 3; day < 7; ++day) EXPECT_EQ(State(day), "Not available") << day;
    EXPECT_EQ(Save::save.takeDailyReward,
              (std::array<bool, 7>{false, false, true, false, false, false, false}));
    EXPECT_FALSE(TimerShown());
}

TEST_F(DailyRewardsTest, CollectingDaySevenStartsTheCycleAgain) {
    for (int day = 0; day < 6; ++day) Save::save.addDailyReward[static_cast<size_t>(day)] = true;
    Save::save.takeDailyReward[6] = true;
    OpenMenu();
    OpenPanel();
    EXPECT_EQ(Sprite(4), "daily_add_1");
    EXPECT_EQ(Sprite(6), "daily_take_2");
    Click("day_6");
    EXPECT_EQ(events.coins, 100000);
    EXPECT_EQ(Save::save.coint, 100000);
    EXPECT_EQ(Save::save.addDailyReward, (std::array<bool, 7>{}));  // cleared together
    Click("Canvas/addReward_panel/card/reward_ok");
    engine::Clock::Advance(1.0);
    Seconds(1.0f);
    EXPECT_EQ(State(0), "23:59:59");
    for (int day = 1; day < 7; ++day) EXPECT_EQ(State(day), "Not available") << day;

    engine::Clock::Advance(24 * 3600.0);
    Seconds(1.0f);
    EXPECT_EQ(State(0), "Get");
    EXPECT_TRUE(Save::save.takeDailyReward[0]);
}

TEST_F(DailyRewardsTest, ALanguageSwitchRelabelsEveryCellAndKeepsTheCountdownShowing) {
    Save::save.addDailyReward[0] = true;
    Save::save.dateTimeReward = "12/25/2026 10:00:00 AM";
    engine::Clock::Advance(3600.0);
    OpenMenu();
    engine::LocalizationTable::SetLanguage("Russian");
    GlobalEvent::newLanguage.RaiseIfBound();
    EXPECT_EQ(State(0), "Получено");
    EXPECT_EQ(State(2), "Недоступно");
    EXPECT_EQ(State(1), "23:00:00") << "the countdown's cell keeps its time, not the state text";
    Seconds(1.0f);
    EXPECT_EQ(State(1), "23:00:00");
}

// A record whose day is marked both waiting and collected would stop the ladder for good: nothing could be
// collected and no countdown would run. The day counts as collected and the ladder goes on.
TEST_F(DailyRewardsTest, ADayBothWaitingAndCollectedCountsAsCollected) {
    Save::save.addDailyReward = {true, true, true, false, false, false, false};
    Save::save.takeDailyReward = {false, false, true, false, false, false, false};
    Save::save.dateTimeReward = "12/24/2026 9:00:00 AM";  // the countdown is over
    OpenMenu();
    EXPECT_EQ(Save::save.takeDailyReward,
              (std::array<bool, 7>{false, false, false, true, false, false, false}));
    OpenPanel();
    Click("day_3");
    EXPECT_EQ(events.day, 3);
    EXPECT_EQ(Save::save.coint, DailyRewards::kReward[3]);
}

TEST_F(DailyRewardsTest, AnUnreadableTimerTextOpensTheNextDayAtOnce) {
    Save::save.addDailyReward[0] = true;
    Save::save.dateTimeReward = "not a time";
    OpenMenu();
    EXPECT_TRUE(Save::save.takeDailyReward[1]);
    EXPECT_TRUE(GlobalData::dailyReward);
}

// The panel opens by itself only on a return to the menu (after a run) while a day waits, including one
// whose countdown ended during the run.
TEST_F(DailyRewardsTest, TheReturnFromARunOpensThePanelWhenADayWaits) {
    struct Case {
        bool menuShownBefore;
        bool countdownOver;
        bool opens;
    };
    for (const Case c : {Case{false, true, false}, Case{true, true, true}, Case{true, false, false}}) {
        SCOPED_TRACE(std::to_string(c.menuShownBefore) + std::to_string(c.countdownOver));
        engine::Loop::Reset();
        Save::save.addDailyReward = {true, false, false, false, false, false, false};
        Save::save.takeDailyReward = {};
        Save::save.dateTimeReward = c.countdownOver ? "12/24/2026 9:00:00 AM" : "12/25/2026 9:00:00 AM";
        GlobalData::startGame = c.menuShownBefore;
        GlobalData::dailyReward = false;
        OpenMenu();
        EXPECT_EQ(Visible("reward_panel"), c.opens);
        EXPECT_EQ(Visible("main_panel"), !c.opens);
    }
}

}  // namespace
}  // namespace game::testing
