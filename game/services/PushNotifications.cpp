/*
 * Schedules local reminders when the player leaves and withdraws them on return. Init clears what
 * an earlier run left and registers the channel the reminders are sent on. Pausing and quitting
 * both lead to CreateNotification, and scheduled_ links the two so that a quit following a pause
 * adds nothing. CancelAll resets that flag, which lets the next leaving schedule again.
 */
#include "game/services/PushNotifications.h"

#include "engine/platform/Clock.h"
#include "engine/services/LocalizationTable.h"
#include "game/core/DateTimeHandler.h"
#include "game/core/GlobalData.h"
#include "game/core/Save.h"

namespace game {

using engine::DateTime;
using engine::Notifications;

engine::NotificationChannel PushNotifications::Channel() {
    engine::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = 4;  // high
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.lockScreenVisibility = 0;  // private
    return channel;
}

DateTime PushNotifications::EveningTime(const DateTime& now) {
    DateTime t = now;
    for (int i = 0; i < 24; ++i) {
        // The hour is added before the test, so the result is always later than now: 17:45 gives
        // 18:45 today, while 18:20 goes round all 24 steps to 18:20 tomorrow.
        t = t.AddHours(1);
        if (t.Hour() == kEveningHour)
            break;
    }
    return t;
}

DateTime PushNotifications::DailyRewardTime(std::string_view dateTimeReward) {
    const DateTime reward = DateTimeHandler::ToDateTime(dateTimeReward);
    const DateTime now = engine::Clock::Now();
    const double left = (reward - engine::Clock::Now()).TotalSeconds();
    return now.AddSeconds(left);
}

void PushNotifications::Init() {
    Initialized();
}

void PushNotifications::Initialized() {
    CancelAll();
    Notifications::RegisterNotificationChannel(Channel());
}

void PushNotifications::CancelAll() {
    Notifications::CancelAllNotifications();
    // Must be cleared with the reminders, or a quit after the player came back would schedule
    // nothing.
    scheduled_ = false;
}

void PushNotifications::CreateNotification() {
    // Titles are read now, so the reminders speak the language chosen when the player left.
    CreateNotifications(engine::LocalizationTable::Get("Push_CloseGame"),
                        Notifications::LocalNow().AddMinutes(kCloseGameMinutes));
    // With a reward already waiting there is no timer to announce.
    if (!GlobalData::dailyReward)
        CreateNotifications(engine::LocalizationTable::Get("Push_DailyReward"),
                            DailyRewardTime(Save::save.dateTimeReward));
    CreateNotifications(engine::LocalizationTable::Get("Push_Evening"),
                        EveningTime(Notifications::LocalNow()));
    scheduled_ = true;
}

void PushNotifications::CreateNotifications(const std::string& title, const DateTime& fireTime) {
    engine::Notification notification;
    notification.title = title;
    notification.fireTime = fireTime;
    Notifications::SendNotification(notification, kChannelId);
}

void PushNotifications::OnApplicationPause(bool paused) {
    if (!paused) {
        CancelAll();
        return;
    }
    // A pause with an advert open leaves scheduled_ unset, so quitting from the advert still
    // schedules the reminders.
    if (!GlobalData::showAds)
        CreateNotification();
}

void PushNotifications::OnApplicationQuit() {
    // Quitting from the taskbar while paused must not give the player every reminder twice.
    if (!scheduled_)
        CreateNotification();
}

}  // namespace game
