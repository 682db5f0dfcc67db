#pragma once
/// Reminders on the Linux desktop, over the session bus (sd-bus):
/// - shown through the freedesktop notification service (org.freedesktop.Notifications);
/// - one due later is a transient timer of the user's systemd manager (org.freedesktop.systemd1), named
///   "rushlane-reminder-KEY.timer", whose service runs this program with `--notify KEY --data-dir DIR`: that
///   process reads the reminder from reminders.json and shows it (ShowStored);
/// - cancel all stops every unit of that prefix and closes every reminder shown, by the ids kept in the file.
/// Every reminder is kept in reminders.json too. Where the bus has neither service, Open gives the schedule
/// file back end instead.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/Notifications.h"

struct sd_bus;

namespace engine {

class DesktopNotifications : public NotificationBackend {
public:
    static constexpr std::string_view kUnitPrefix = "rushlane-reminder-";

    /// Connects to the bus at `address` (empty: the user's session bus) and asks which services answer. The
    /// desktop back end when either does, else the schedule file.
    static std::unique_ptr<NotificationBackend> Open(const std::string& address = {});
    /// Shows the reminder `key` of reminders.json now and keeps its notification id there (a fired timer's
    /// work). False, with a line on standard error, when it cannot.
    static bool ShowStored(std::string_view key, const std::string& address = {});
    /// The program a timer runs (tests); empty: this executable.
    static void SetProgram(std::string path);

    ~DesktopNotifications() override;
    void CancelAll() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int Send(const Notification& notification, std::string_view channelId) override;

    bool notificationsAvailable() const { return notifications_; }
    bool timersAvailable() const { return timers_; }

private:
    explicit DesktopNotifications(sd_bus* bus);
    void Probe();
    bool Schedule(const ReminderStore::Entry& entry);
    void StopUnits();

    sd_bus* bus_ = nullptr;
    bool notifications_ = false;
    bool timers_ = false;
    bool saidNoTimers_ = false;
    bool saidTimerError_ = false;
    int urgency_ = 1;
    int nextId_ = 1;
};

}  // namespace engine
