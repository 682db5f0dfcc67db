#pragma once
/// The notification service: reminders with a title and a fire time, shown by the desktop even when the game
/// is not running.
///
///     Notifications::RegisterNotificationChannel(channel);
///     Notifications::SendNotification({.title = "Back on the road?", .fireTime = t}, "channel_id");
///     Notifications::CancelAllNotifications();   // every reminder of the game, scheduled or shown
///
/// The calls go to one back end, chosen once at start-up by Start: the desktop's (D-Bus notifications, timers
/// of the user's systemd manager) only with a window or when `notifications.backend` is "desktop"; otherwise
/// the schedule file, which writes the reminders to reminders.json in the data folder and nothing else.
/// Tests install a RecordingNotifications with Use.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DateTime.h"

namespace engine {

/// How a channel's reminders are presented. Desktops know no channels; the back end maps what it can.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    std::string group;
    int importance = 3;  ///< 0 none, 2 low, 3 default, 4 high
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = false;
    int lockScreenVisibility = 1;  ///< -1 secret, 0 private, 1 public
};

/// One reminder: every field but the title and the fire time keeps its zero default.
struct Notification {
    std::string title;
    std::string text;
    DateTime fireTime;  ///< local wall-clock time
};

class NotificationBackend {
public:
    virtual ~NotificationBackend() = default;
    /// Removes every reminder of the game, scheduled or already shown.
    virtual void CancelAll() = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Schedules one reminder on a registered channel; returns its identifier.
    virtual int Send(const Notification& notification, std::string_view channelId) = 0;
};

class Notifications {
public:
    static void CancelAllNotifications();
    static void RegisterNotificationChannel(const NotificationChannel& channel);
    static int SendNotification(const Notification& notification, std::string_view channelId);

    /// Chooses the back end: the desktop's when `withWindow` or when configured ("notifications.backend":
    /// "desktop" or "file"), else the schedule file.
    static void Start(bool withWindow);
    /// Installs a back end (tests).
    static void Use(std::unique_ptr<NotificationBackend> backend);
    static NotificationBackend& backend();

    /// The machine's local time, which reminders are set against (not the game's clock service).
    static DateTime LocalNow();
    /// Fixes LocalNow (tests); nullopt goes back to the system clock.
    static void SetLocalNow(std::optional<DateTime> t);

    /// No back end and the system clock, as at program start (tests).
    static void Reset();
};

/// Keeps every call, for tests and for runs that must not reach the desktop.
class RecordingNotifications : public NotificationBackend {
public:
    struct Sent {
        Notification notification;
        std::string channelId;
        int id = 0;
    };
    std::vector<std::string> calls;  ///< "cancel", "channel", "send", in order
    std::vector<NotificationChannel> channels;
    std::vector<Sent> sent;     ///< every reminder ever sent
    std::vector<Sent> pending;  ///< those since the last CancelAll

    void CancelAll() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int Send(const Notification& notification, std::string_view channelId) override;
};

/// The reminders kept in the data folder (reminders.json): the schedule where nothing can show them, and what
/// a fired timer reads to show one.
class ReminderStore {
public:
    struct Entry {
        std::string key;  ///< 16 hex digits, also the name of its timer
        std::string channel;
        std::string title;
        DateTime fireTime;
        std::uint32_t shownId = 0;  ///< the desktop's notification id once shown
    };
    static std::filesystem::path File();
    /// The entries of the file; a missing or unreadable file reads as none (one log line when unreadable).
    static std::vector<Entry> Read();
    static bool Write(const std::vector<Entry>& entries);
    /// A fresh key.
    static std::string NewKey();
};

/// Writes the schedule to the data folder and shows nothing; says once in the log that reminders are
/// unavailable.
class ScheduleFileNotifications : public NotificationBackend {
public:
    explicit ScheduleFileNotifications(std::string reason);
    void CancelAll() override;
    void RegisterChannel(const NotificationChannel& channel) override;
    int Send(const Notification& notification, std::string_view channelId) override;

private:
    void SayUnavailable();
    std::string reason_;
    bool said_ = false;
    int nextId_ = 1;
};

}  // namespace engine
