#pragma once
/// Reminders to come back: when the player leaves the game (it is paused while no advert is open, or it
/// quits) up to three are scheduled with the notification service, titled in the current language; at start
/// and when the game comes back every one of them is cancelled. Sits on the persistent object.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/platform/DateTime.h"
#include "engine/services/Notifications.h"
#include "game/core/Initialization.h"

namespace game {

class PushNotifications : public engine::Component, public Initialization {
public:
    static constexpr const char* kChannelId = "channel_id";
    static constexpr double kCloseGameMinutes = 10;
    static constexpr int kEveningHour = 18;

    /// The channel every reminder is sent on.
    static engine::NotificationChannel Channel();
    /// The next 18 o'clock after `now`, keeping its minutes and seconds: 1 to 24 hours ahead.
    static engine::DateTime EveningTime(const engine::DateTime& now);
    /// When the daily-reward timer `dateTimeReward` ends, measured on the clock service (now when empty).
    static engine::DateTime DailyRewardTime(std::string_view dateTimeReward);

    void Init() override;
    /// Cancels every reminder, then registers the channel.
    void Initialized();
    /// Sends each reminder whose condition holds: closing (always), daily reward (none waiting), evening.
    void CreateNotification();
    void CreateNotifications(const std::string& title, const engine::DateTime& fireTime);

    void OnApplicationPause(bool paused) override;
    /// Schedules the reminders unless leaving already did and nothing cancelled them since.
    void OnApplicationQuit() override;

private:
    void CancelAll();

    // Set while the reminders of the last leaving are scheduled: a pause and then a quit are one leaving.
    bool scheduled_ = false;
};

}  // namespace game
