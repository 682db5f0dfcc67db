/*
 * Turns reminders into D-Bus calls: one due now goes straight to the notification service, one due
 * later becomes a transient systemd timer that starts this program again. Open connects, probes
 * which services answer, and falls back to ScheduleFileNotifications when there is no bus or
 * neither service. Send writes every reminder through ReminderStore, because the process a timer
 * starts shares no memory with the game and finds its reminder there by key. ShowStored is that
 * process's half, working without an instance on a connection of its own. CancelAll undoes both
 * sides, using the unit name prefix for timers and the stored notification ids for what is on
 * screen.
 */
#include "engine/services/DesktopNotifications.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

namespace engine {

namespace {

constexpr const char* kNotifyName = "org.freedesktop.Notifications";
constexpr const char* kNotifyPath = "/org/freedesktop/Notifications";
constexpr const char* kSystemdName = "org.freedesktop.systemd1";
constexpr const char* kSystemdPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
// In microseconds, so 2 seconds. Connect makes it the default for every call on the bus, and
// Schedule passes it explicitly to sd_bus_call.
constexpr std::uint64_t kCallTimeoutUsec = 2'000'000;  // a local service answers at once; never hang a frame
constexpr double kDueNowSeconds = 1.0;                 // sooner than this is shown at once, not timed

// Replaces the executable path that timers run, for the whole process and not one instance. While
// it is empty, Program asks the kernel instead.
std::string program;

// One call's error and reply, released whatever happens.
struct Call {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    ~Call() {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
    }
    // Prefers the text the peer sent with its D-Bus error. Without one, r is a negative errno, as
    // sd-bus returns them, so it is negated to look up the system's message.
    std::string Why(int r) const {
        return error.message ? error.message : std::error_code(-r, std::generic_category()).message();
    }
};

// Each step runs only if r is still non-negative, so the first failure reaches the single check at
// the end with its errno intact. On success the caller owns the connection and must release it
// with sd_bus_flush_close_unref; on failure it gets null and the reason in `why`.
sd_bus* Connect(const std::string& address, std::string& why) {
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&bus);
    } else {
        r = sd_bus_new(&bus);
        if (r >= 0)
            r = sd_bus_set_address(bus, address.c_str());
        // Marks the peer as a message bus, so that starting the connection performs the bus's
        // Hello handshake. It has to be set before sd_bus_start.
        if (r >= 0)
            r = sd_bus_set_bus_client(bus, 1);
        if (r >= 0)
            r = sd_bus_start(bus);
    }
    if (r >= 0)
        r = sd_bus_set_method_call_timeout(bus, kCallTimeoutUsec);
    if (r < 0) {
        why = "no session bus: " + std::error_code(-r, std::generic_category()).message();
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    return bus;
}

// The timer's calendar spec: the local wall-clock time, to the second.
std::string CalendarSpec(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return text;
}

std::string Program() {
    if (!program.empty())
        return program;
    // An unreadable link gives an empty string, which Schedule takes as a reason not to create a
    // timer.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// Shows one reminder; its notification id, or 0.
std::uint32_t Show(sd_bus* bus, const std::string& title, int urgency, std::string& why) {
    // The arguments follow the signature "susssasa{sv}i": 0 replaces no earlier notification, the
    // next 0 is an empty action list, 2 counts the hint pairs that follow, and -1 leaves the
    // display time to the service. The urgency hint must be a byte ("y"), hence the cast. Changing
    // the number of hints means changing that 2 as well.
    Call call;
    // No icon and no body: the service's defaults, as the reminder asks for nothing more.
    const int r =
        sd_bus_call_method(bus, kNotifyName, kNotifyPath, kNotifyName, "Notify", &call.error, &call.reply,
                           "susssasa{sv}i", "Rushlane", 0u, "", title.c_str(), "", 0, 2, "urgency", "y",
                           static_cast<std::uint8_t>(urgency), "desktop-entry", "s", "rushlane", -1);
    std::uint32_t id = 0;
    if (r < 0 || sd_bus_message_read(call.reply, "u", &id) < 0) {
        why = call.Why(r);
        return 0;
    }
    return id;
}

// The outcome is ignored, so a notification that is already gone does not interrupt CancelAll's
// loop.
void Close(sd_bus* bus, std::uint32_t id) {
    Call call;
    sd_bus_call_method(bus, kNotifyName, kNotifyPath, kNotifyName, "CloseNotification", &call.error,
                       &call.reply, "u", id);
}

}  // namespace

std::unique_ptr<NotificationBackend> DesktopNotifications::Open(const std::string& address) {
    std::string why;
    sd_bus* bus = Connect(address, why);
    if (!bus)
        return std::make_unique<ScheduleFileNotifications>(why);
    // The constructor is private, so make_unique cannot reach it. From here the object owns the
    // bus, and the early return below closes the connection through the destructor.
    std::unique_ptr<DesktopNotifications> desktop(new DesktopNotifications(bus));
    desktop->Probe();
    if (!desktop->notifications_ && !desktop->timers_)
        return std::make_unique<ScheduleFileNotifications>(
            "neither a notification service nor a systemd user manager on the session bus");
    Log::Info(std::string("Reminders: desktop notifications ") + (desktop->notifications_ ? "on" : "off") +
              ", timers of the user's systemd manager " + (desktop->timers_ ? "on" : "off"));
    return desktop;
}

DesktopNotifications::DesktopNotifications(sd_bus* bus) : bus_(bus) {}

DesktopNotifications::~DesktopNotifications() {
    sd_bus_flush_close_unref(bus_);
}

void DesktopNotifications::SetProgram(std::string path) {
    program = std::move(path);
}

void DesktopNotifications::Probe() {
    {
        // Asking for the server's name starts an activatable one.
        Call call;
        notifications_ = sd_bus_call_method(bus_, kNotifyName, kNotifyPath, kNotifyName,
                                            "GetServerInformation", &call.error, &call.reply, "") >= 0;
    }
    {
        // NameHasOwner asks the bus daemon itself and starts nothing, so this only detects a
        // manager that is already running. D-Bus booleans are read into an int, which is why
        // `owned` is not a bool.
        Call call;
        int owned = 0;
        timers_ =
            sd_bus_call_method(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &call.error, &call.reply, "s", kSystemdName) >= 0 &&
            sd_bus_message_read(call.reply, "b", &owned) >= 0 && owned;
    }
}

// The last registered channel decides for every reminder Send shows afterwards. For example,
// importance 2 without bypass gives 0 (low), importance 3 gives 1 (normal), and a channel that may
// bypass gives 2 (critical) whatever its importance.
void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    // Desktops know no channels: the channel's importance becomes each reminder's urgency. Critical reminders
    // pierce do-not-disturb, so only a channel that may bypass it gets them.
    urgency_ = channel.canBypassDnd ? 2 : channel.importance <= 2 ? 0 : 1;
}

// Names are collected first and units stopped afterwards. The pattern matches both the .timer and
// the .service of a reminder, so a service still running is stopped too. If the listing fails,
// nothing is stopped.
void DesktopNotifications::StopUnits() {
    std::vector<std::string> units;
    {
        Call call;
        const std::string pattern = std::string(kUnitPrefix) + "*";
        if (sd_bus_call_method(bus_, kSystemdName, kSystemdPath, kManager, "ListUnitsByPatterns", &call.error,
                               &call.reply, "asas", 0, 1, pattern.c_str()) < 0)
            return;
        if (sd_bus_message_enter_container(call.reply, 'a', "(ssssssouso)") < 0)
            return;
        // Each row has ten fields and only the first, the unit name, is wanted; a null pointer
        // skips a field. `name` points into the reply, so it is copied into `units` before the
        // reply is released at the end of this block.
        const char* name = nullptr;
        while (sd_bus_message_read(call.reply, "(ssssssouso)", &name, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr) > 0)
            units.emplace_back(name);
    }
    for (const std::string& unit : units) {
        // Only our own units, whatever the manager matched.
        if (unit.compare(0, kUnitPrefix.size(), kUnitPrefix) != 0)
            continue;
        Call stop;
        sd_bus_call_method(bus_, kSystemdName, kSystemdPath, kManager, "StopUnit", &stop.error, &stop.reply,
                           "ss", unit.c_str(), "replace");
        Call reset;  // a service that failed stays listed until its failure is reset
        sd_bus_call_method(bus_, kSystemdName, kSystemdPath, kManager, "ResetFailedUnit", &reset.error,
                           &reset.reply, "s", unit.c_str());
    }
}

void DesktopNotifications::CancelAll() {
    if (timers_)
        StopUnits();
    // The ids must be read before the store is emptied below, since they are kept nowhere else. A
    // shownId of 0 marks a reminder that has not been shown.
    if (notifications_) {
        for (const ReminderStore::Entry& e : ReminderStore::Read())
            if (e.shownId != 0)
                Close(bus_, e.shownId);
    }
    // Emptying the store also covers a timer that fires during the cancel: its process finds no
    // entry for the key and shows nothing.
    ReminderStore::Write({});
}

// Builds one StartTransientUnit message holding the timer's properties and, as an auxiliary unit,
// the service it triggers. Both share the name built from the key, which is how systemd pairs a
// timer with its service. Every append is guarded by r, so after the first error the message is
// neither extended nor sent.
bool DesktopNotifications::Schedule(const ReminderStore::Entry& entry) {
    const std::string exe = Program();
    std::error_code ec;
    // Made absolute because the systemd manager starts the service, and its working directory need
    // not be the game's.
    const std::string dataDir = std::filesystem::absolute(Storage::DataFolder(), ec).string();
    if (exe.empty() || ec)
        return false;
    const std::string unit = std::string(kUnitPrefix) + entry.key;
    const std::string timer = unit + ".timer";
    const std::string service = unit + ".service";
    const std::string spec = CalendarSpec(entry.fireTime);

    sd_bus_message* m = nullptr;
    int r =
        sd_bus_message_new_method_call(bus_, &m, kSystemdName, kSystemdPath, kManager, "StartTransientUnit");
    // The timer: once, at the local time, to the second, unloaded once it has fired.
    if (r >= 0)
        r = sd_bus_message_append(m, "ss", timer.c_str(), "fail");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(sv)");
    // AccuracyUSec is 1,000,000 microseconds, one second. systemd's default accuracy is a minute,
    // which could delay the reminder by that much.
    if (r >= 0)
        r = sd_bus_message_append(m, "(sv)(sv)(sv)(sv)", "Description", "s", "Rushlane reminder",
                                  "TimersCalendar", "a(ss)", 1, "OnCalendar", spec.c_str(), "AccuracyUSec",
                                  "t", static_cast<std::uint64_t>(1'000'000), "RemainAfterElapse", "b", 0);
    if (r >= 0)
        r = sd_bus_message_close_container(m);
    // Its service: this program, argument by argument, with no variable expansion, so nothing in the paths
    // is read as anything but text.
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(sa(sv))");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'r', "sa(sv)");
    if (r >= 0)
        r = sd_bus_message_append(m, "s", service.c_str());
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(sv)");
    if (r >= 0)
        r = sd_bus_message_append(m, "(sv)(sv)", "Description", "s", "Rushlane reminder", "Type", "s",
                                  "oneshot");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'r', "sv");
    if (r >= 0)
        r = sd_bus_message_append(m, "s", "ExecStartEx");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'v', "a(sasas)");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'a', "(sasas)");
    if (r >= 0)
        r = sd_bus_message_open_container(m, 'r', "sasas");
    // The first string is the file to execute and the array after it is the argument vector, which
    // starts with the program name again. The 5 counts that name, two options and their two
    // values.
    if (r >= 0)
        r = sd_bus_message_append(m, "sas", exe.c_str(), 5, exe.c_str(), "--notify", entry.key.c_str(),
                                  "--data-dir", dataDir.c_str());
    if (r >= 0)
        r = sd_bus_message_append(m, "as", 1, "no-env-expand");
    // Closes the seven containers opened since the timer's properties, innermost first. Opening
    // another level above means raising this count.
    for (int i = 0; i < 7 && r >= 0; ++i) r = sd_bus_message_close_container(m);  // sasas … a(sa(sv))

    Call call;
    if (r >= 0)
        r = sd_bus_call(bus_, m, kCallTimeoutUsec, &call.error, &call.reply);
    // The message is released here on success and failure alike, as no path returns between its
    // creation and this line.
    sd_bus_message_unref(m);
    if (r < 0 && !saidTimerError_) {
        saidTimerError_ = true;
        Log::Info("Reminders: the user's systemd manager refused a timer: " + call.Why(r));
    }
    return r >= 0;
}

int DesktopNotifications::Send(const Notification& notification, std::string_view channelId) {
    ReminderStore::Entry entry{ReminderStore::NewKey(), std::string(channelId), notification.title,
                               notification.fireTime, 0};
    // A time already past gives a negative difference and counts as due: -3 and 0.4 seconds are
    // shown at once, 1.0 is timed.
    const bool dueNow = (notification.fireTime - Notifications::LocalNow()).TotalSeconds() < kDueNowSeconds;
    if (dueNow && notifications_) {
        std::string why;
        entry.shownId = Show(bus_, entry.title, urgency_, why);
        if (entry.shownId == 0)
            Log::Info("Reminders: the notification service refused a reminder: " + why);
    }
    // Kept before any timer exists, so a timer always finds its reminder.
    std::vector<ReminderStore::Entry> entries = ReminderStore::Read();
    entries.push_back(entry);
    ReminderStore::Write(entries);
    if (!dueNow && timers_) {
        Schedule(entry);
    } else if (!dueNow && !saidNoTimers_) {
        saidNoTimers_ = true;
        Log::Info(
            "Reminders cannot fire while the game is closed: no systemd user manager; their schedule is "
            "kept in reminders.json");
    }
    // A reminder on screen returns the service's id; one timed, merely stored or refused takes the
    // next number of a local counter.
    return entry.shownId != 0 ? static_cast<int>(entry.shownId) : nextId_++;
}

bool DesktopNotifications::ShowStored(std::string_view key, const std::string& address) {
    std::vector<ReminderStore::Entry> entries = ReminderStore::Read();
    ReminderStore::Entry* entry = nullptr;
    for (ReminderStore::Entry& e : entries)
        if (e.key == key)
            entry = &e;
    if (!entry) {
        // Cancelled since the timer was set: nothing to show.
        std::fprintf(stderr, "rushlane: no reminder %.*s in %s\n", static_cast<int>(key.size()), key.data(),
                     ReminderStore::File().c_str());
        return false;
    }
    std::string why;
    sd_bus* bus = Connect(address, why);
    if (!bus) {
        std::fprintf(stderr, "rushlane: %s\n", why.c_str());
        return false;
    }
    // `entry` points into `entries`, which must not grow or shrink before the Write below. Saving
    // the id there lets a later CancelAll in the game close this notification.
    entry->shownId = Show(bus, entry->title, 1, why);
    sd_bus_flush_close_unref(bus);
    if (entry->shownId == 0) {
        std::fprintf(stderr, "rushlane: the notification service refused the reminder: %s\n", why.c_str());
        return false;
    }
    return ReminderStore::Write(entries);
}

}  // namespace engine
