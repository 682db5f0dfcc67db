// The reminders: cancelled at start and on coming back, scheduled on leaving (not while an advert is open)
// and on quitting, with the right titles, channel and fire times on the machine's and the game's clocks.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Clock.h"
#include "engine/services/LocalizationTable.h"
#include "engine/services/Notifications.h"
#include "game/core/GlobalData.h"
#include "game/core/Save.h"
#include "game/services/PushNotifications.h"
#include "tests/game/core/GameCoreFixture.h"

namespace game::testing {
namespace {

using engine::DateTime;
using engine::Notifications;
using engine::RecordingNotifications;

// The machine's time and the game's clock service differ on purpose, so each reminder shows which it reads.
const DateTime kLocalNow = DateTime::FromCivil(2026, 12, 24, 17, 30, 0);
// Four days behind the machine's time and at another hour, so a fire time on the 24th points to
// the machine and one on the 20th to the game's clock or the saved reward timer.
const DateTime kClockNow = DateTime::FromCivil(2026, 12, 20, 9, 0, 0);

// Puts a recording backend behind Notifications, so the tests see what the reminder code asks for
// without showing anything. The backend keeps the order of requests in calls, the registered
// channels in channels and the reminders still scheduled in pending, which a cancel empties. Tests
// set the flags in GlobalData and the reward time in Save, then call Init, OnApplicationPause or
// OnApplicationQuit by hand. Both clocks are fixed in SetUp, so fire times can be compared
// exactly.
class PushNotificationsTest : public GameCoreTest {
protected:
    void SetUp() override {
        GameCoreTest::SetUp();
        auto backend = std::make_unique<RecordingNotifications>();
        // Taken before the move below hands the backend over. The pointer owns nothing and is good
        // only while this backend stays in use.
        recorded = backend.get();
        Notifications::Use(std::move(backend));
        Notifications::SetLocalNow(kLocalNow);
        engine::Clock::SetFixed(kClockNow);
        // A failed ASSERT leaves SetUp at once and GoogleTest then skips the test body, so no test
        // runs with push still null.
        ASSERT_TRUE(engine::LocalizationTable::LoadResource("Localization"));
        engine::LocalizationTable::SetLanguage("English");
        push = &engine::GameObject::Create("PushNotifications").AddComponent<PushNotifications>();
    }

    std::vector<std::string> PendingTitles() const {
        std::vector<std::string> titles;
        for (const RecordingNotifications::Sent& s : recorded->pending)
            titles.push_back(s.notification.title);
        return titles;
    }
    static std::string Text(const char* key) { return engine::LocalizationTable::Get(key); }

    RecordingNotifications* recorded = nullptr;
    PushNotifications* push = nullptr;
};

TEST_F(PushNotificationsTest, StartCancelsAllThenRegistersTheChannel) {
    push->Init();
    // The whole list is compared, so a repeated cancel or a reminder scheduled at start would fail
    // here too.
    EXPECT_EQ(recorded->calls, (std::vector<std::string>{"cancel", "channel"}));
    ASSERT_EQ(recorded->channels.size(), 1u);
    const engine::NotificationChannel& c = recorded->channels[0];
    EXPECT_EQ(c.id, "channel_id");
    EXPECT_EQ(c.name, "Default Channel");
    EXPECT_EQ(c.description, "Generic notifications");
    EXPECT_EQ(c.group, "");
    EXPECT_EQ(c.importance, 4);
    EXPECT_FALSE(c.canBypassDnd);
    EXPECT_FALSE(c.canShowBadge);
    EXPECT_FALSE(c.enableLights);
    EXPECT_FALSE(c.enableVibration);
    EXPECT_EQ(c.lockScreenVisibility, 0);
}

TEST_F(PushNotificationsTest, LeavingSchedulesTheRemindersWhoseConditionsHoldAndComingBackCancelsThem) {
    Save::save.dateTimeReward = "12/20/2026 11:15:30 AM";
    struct Case {
        const char* what;
        bool rewardWaiting;
        bool advertOpen;
        std::vector<std::string> titles;
    };
    // An open advert holds back all three reminders. A waiting reward holds back only the daily
    // one, and the other two keep their order.
    const std::vector<Case> cases = {
        {"nothing waiting",
         false,
         false,
         {Text("Push_CloseGame"), Text("Push_DailyReward"), Text("Push_Evening")}},
        {"a daily reward waiting", true, false, {Text("Push_CloseGame"), Text("Push_Evening")}},
        {"an advert open", false, true, {}},
        {"an advert open and a reward waiting", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalData::dailyReward = c.rewardWaiting;
        GlobalData::showAds = c.advertOpen;
        // Emptied each round, so that the last call checked below can only come from this round.
        recorded->calls.clear();
        push->OnApplicationPause(true);
        EXPECT_EQ(PendingTitles(), c.titles);
        for (const RecordingNotifications::Sent& s : recorded->pending) EXPECT_EQ(s.channelId, "channel_id");

        push->OnApplicationPause(false);
        // Coming back cancels even when the leaving scheduled nothing: in the advert cases this is
        // the only thing that can put "cancel" in the emptied list.
        EXPECT_EQ(recorded->calls.back(), "cancel");
        EXPECT_TRUE(recorded->pending.empty());
    }
}

TEST_F(PushNotificationsTest, FireTimesFollowTheMachinesTimeAndTheDailyRewardTimer) {
    Save::save.dateTimeReward = "12/20/2026 11:15:30 AM";
    push->OnApplicationPause(true);
    ASSERT_EQ(recorded->pending.size(), 3u);
    // Ten minutes after the machine's 17:30, so 17:40 on the 24th. The reminders are found by
    // position: close game, daily reward, evening.
    EXPECT_EQ(recorded->pending[0].notification.fireTime, kLocalNow.AddMinutes(10));
    // The saved timer is used as it stands, with no shift between the two clocks, so this reminder
    // lies days before the machine's time.
    EXPECT_EQ(recorded->pending[1].notification.fireTime, DateTime::FromCivil(2026, 12, 20, 11, 15, 30));
    EXPECT_EQ(recorded->pending[2].notification.fireTime, DateTime::FromCivil(2026, 12, 24, 18, 30, 0));
    for (const RecordingNotifications::Sent& s : recorded->pending) EXPECT_EQ(s.notification.text, "");
}

TEST_F(PushNotificationsTest, AnEmptyOrUnreadableRewardTimerMakesTheDailyReminderDueAtOnce) {
    // The third text has the right form but names 30 February, so the date itself must be checked
    // and not only its layout.
    for (const char* text : {"", "not a date", "2/30/2026 1:00:00 PM"}) {
        SCOPED_TRACE(text);
        // The fallback is the game's clock, not the machine's time.
        EXPECT_EQ(PushNotifications::DailyRewardTime(text), kClockNow);
    }
    // A timer that ended a while ago is due at once too: its time is already past.
    EXPECT_EQ(PushNotifications::DailyRewardTime("12/19/2026 9:00:00 AM"), kClockNow.AddDays(-1));
}

TEST_F(PushNotificationsTest, QuittingSchedulesOnceForEachLeaving) {
    // Each case is a fresh start; a pause followed by a quit is one leaving and gives one set of reminders.
    struct Case {
        const char* what;
        std::vector<const char*> steps;  // "ads" opens an advert, "pause", "resume", "quit"
        std::vector<std::string> pending;
    };
    // The same single set is expected in each case. A quit that scheduled again after a pause
    // would show as six titles, and one that heeded the advert flag as a pause does would show
    // none.
    const std::vector<std::string> one{Text("Push_CloseGame"), Text("Push_DailyReward"),
                                       Text("Push_Evening")};
    // In "ads, pause, quit" the pause schedules nothing because of the advert, so the quit still
    // has to. In "pause, quit" the pause has scheduled all three and the quit adds none.
    const std::vector<Case> cases = {
        {"a quit", {"quit"}, one},
        {"a quit with an advert open", {"ads", "quit"}, one},
        {"a pause then a quit", {"pause", "quit"}, one},
        {"a pause with an advert open then a quit", {"ads", "pause", "quit"}, one},
        {"a pause, a return, then a quit", {"pause", "resume", "quit"}, one},
        {"two leavings with a return between, then a quit", {"pause", "resume", "pause", "quit"}, one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GlobalData::showAds = false;
        // Makes the same component start afresh: it cancels what the last case left pending. It
        // must also forget that the last leaving was already handled, or the next quit would add
        // nothing.
        push->Init();
        for (const char* step : c.steps) {
            const std::string s = step;
            if (s == "ads")
                GlobalData::showAds = true;
            else if (s == "pause")
                push->OnApplicationPause(true);
            else if (s == "resume")
                push->OnApplicationPause(false);
            else
                push->OnApplicationQuit();
        }
        EXPECT_EQ(PendingTitles(), c.pending);
    }
}

TEST_F(PushNotificationsTest, TitlesAreReadInTheLanguageOfTheMomentOfLeaving) {
    GlobalData::dailyReward = true;
    engine::LocalizationTable::SetLanguage("Russian");
    // Read while Russian is selected, because Text looks a key up in the current language. The
    // daily title is left out since a reward is waiting.
    const std::vector<std::string> russian{Text("Push_CloseGame"), Text("Push_Evening")};
    push->OnApplicationQuit();
    EXPECT_EQ(PendingTitles(), russian);
    engine::LocalizationTable::SetLanguage("English");
    EXPECT_NE(Text("Push_CloseGame"), russian[0]);  // the table holds both languages
}

// The hour becomes 18 while the minutes and seconds of now stay. From 18:00:00 on, the date moves
// to the next day: 17:59:59 gives 18:59:59 today, 18:00:00 gives 18:00:00 tomorrow.
TEST(PushNotificationsEvening, TheNextSixOClockKeepsTheMinutesAndSeconds) {
    struct Case {
        DateTime now;
        DateTime evening;
    };
    // The last two cases check that the added day carries over a year's end and lands on 29
    // February in a leap year.
    const std::vector<Case> cases = {
        {DateTime::FromCivil(2026, 7, 3, 17, 30, 0), DateTime::FromCivil(2026, 7, 3, 18, 30, 0)},
        {DateTime::FromCivil(2026, 7, 3, 18, 10, 0), DateTime::FromCivil(2026, 7, 4, 18, 10, 0)},
        {DateTime::FromCivil(2026, 7, 3, 19, 5, 0), DateTime::FromCivil(2026, 7, 4, 18, 5, 0)},
        {DateTime::FromCivil(2026, 7, 3, 18, 0, 0), DateTime::FromCivil(2026, 7, 4, 18, 0, 0)},
        {DateTime::FromCivil(2026, 7, 3, 17, 59, 59), DateTime::FromCivil(2026, 7, 3, 18, 59, 59)},
        {DateTime::FromCivil(2026, 12, 31, 23, 59, 59), DateTime::FromCivil(2027, 1, 1, 18, 59, 59)},
        {DateTime::FromCivil(2028, 2, 28, 20, 0, 0), DateTime::FromCivil(2028, 2, 29, 18, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.ToString());
        EXPECT_EQ(PushNotifications::EveningTime(c.now), c.evening);
    }
}

}  // namespace
}  // namespace game::testing
