/*
 * Passes reminder calls to one current back end and implements two of them: a recorder in memory
 * and a schedule file. Start or Use sets the back end; if neither has run, the first call creates
 * the recorder. The schedule file back end keeps no list of its own: each Send reads the store,
 * appends an entry and writes everything back. ReminderStore does the JSON work and drops entries
 * it cannot use while reading.
 */
#include "engine/services/Notifications.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"
#include "engine/services/DesktopNotifications.h"

namespace engine {

namespace {

// Null until Start, Use or the first call of backend(), and again after Reset.
std::unique_ptr<NotificationBackend> current;
std::optional<DateTime> fixedLocalNow;

// The store's date-time form: ISO 8601 without a zone (local time), read back by DateTime::Parse.
std::string IsoSeconds(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return text;
}

constexpr std::size_t kMaxStoreBytes = 1 << 20;

}  // namespace

// ---- the facade

void Notifications::CancelAllNotifications() {
    backend().CancelAll();
}

void Notifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    backend().RegisterChannel(channel);
}

int Notifications::SendNotification(const Notification& notification, std::string_view channelId) {
    return backend().Send(notification, channelId);
}

// The configured "file" is tested first, so it wins even with a window. Without a window, any
// value other than "desktop" ends at the schedule file too.
void Notifications::Start(bool withWindow) {
    const std::string configured = Config::Get("notifications.backend").value_or("");
    if (configured == "file") {
        current = std::make_unique<ScheduleFileNotifications>("the schedule file is configured");
        return;
    }
    if (withWindow || configured == "desktop") {
        current = DesktopNotifications::Open();
        return;
    }
    current = std::make_unique<ScheduleFileNotifications>("no window, so the desktop is left alone");
}

void Notifications::Use(std::unique_ptr<NotificationBackend> backend) {
    current = std::move(backend);
}

// The reference holds only until Start, Use or Reset replaces the back end, so fetch it anew for
// each call.
NotificationBackend& Notifications::backend() {
    // Nothing chosen yet (a test or tool that never started the application): keep the calls in memory.
    if (!current)
        current = std::make_unique<RecordingNotifications>();
    return *current;
}

DateTime Notifications::LocalNow() {
    if (fixedLocalNow)
        return *fixedLocalNow;
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0. A leap second, reported as 60, is lowered to
    // 59.
    return DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec < 60 ? local.tm_sec : 59);
}

void Notifications::SetLocalNow(std::optional<DateTime> t) {
    fixedLocalNow = t;
}

void Notifications::Reset() {
    current.reset();
    fixedLocalNow.reset();
}

// ---- recording

void RecordingNotifications::CancelAll() {
    calls.emplace_back("cancel");
    pending.clear();
}

void RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
    calls.emplace_back("channel");
    channels.push_back(channel);
}

int RecordingNotifications::Send(const Notification& notification, std::string_view channelId) {
    calls.emplace_back("send");
    // Identifiers come from the full history, which CancelAll leaves alone: after two sends and a
    // cancel, the next one is 3, not 1.
    const Sent s{notification, std::string(channelId), static_cast<int>(sent.size()) + 1};
    sent.push_back(s);
    pending.push_back(s);
    return s.id;
}

// ---- the store in the data folder

std::filesystem::path ReminderStore::File() {
    return Storage::DataFolder() / "reminders.json";
}

std::vector<ReminderStore::Entry> ReminderStore::Read() {
    std::vector<Entry> entries;
    std::string text;
    if (!Storage::ReadText(File(), text, kMaxStoreBytes))
        return entries;
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    // With exceptions off, a parse failure yields a value that is no object, so broken JSON and a
    // wrong layout both end here.
    if (!j.is_object() || !j.contains("reminders") || !j["reminders"].is_array()) {
        Log::Info("Reminders: reminders.json is unreadable and starts afresh");
        return entries;
    }
    for (const nlohmann::json& r : j["reminders"]) {
        if (!r.is_object())
            continue;
        Entry e;
        e.key = r.value("key", "");
        e.channel = r.value("channel", "");
        e.title = r.value("title", "");
        const std::optional<DateTime> t = DateTime::Parse(r.value("time", ""));
        // The const reference extends the life of the temporary, so `shown` stays valid when the
        // field is absent.
        const nlohmann::json& shown = r.contains("shown") ? r["shown"] : nlohmann::json();
        // Negative numbers, fractions and values above 32 bits, such as 4294967296, leave the id
        // at 0; the entry itself is still kept.
        if (shown.is_number_unsigned() && shown.get<std::uint64_t>() <= UINT32_MAX)
            e.shownId = shown.get<std::uint32_t>();
        // Without a key or a readable time the entry is dropped, and the next Send writes the file
        // without it.
        if (e.key.empty() || !t)
            continue;
        e.fireTime = *t;
        entries.push_back(std::move(e));
    }
    return entries;
}

bool ReminderStore::Write(const std::vector<Entry>& entries) {
    // The ordered type keeps the fields in the order they are added here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Entry& e : entries) {
        nlohmann::ordered_json r;
        r["key"] = e.key;
        r["channel"] = e.channel;
        r["title"] = e.title;
        r["time"] = IsoSeconds(e.fireTime);
        r["shown"] = e.shownId;
        list.push_back(std::move(r));
    }
    nlohmann::ordered_json j;
    j["reminders"] = std::move(list);
    // Invalid UTF-8 in a title is replaced by a substitute character; the default handler would
    // throw here.
    const std::string text = j.dump(4, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (Storage::WriteTextAtomic(File(), text))
        return true;
    Log::Info("Reminders: cannot write reminders.json");
    return false;
}

std::string ReminderStore::NewKey() {
    // Seeded once per process; later calls take the next number from the same generator.
    static std::mt19937_64 bits{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    char text[17];
    // Padded to a fixed width, so 255 gives "00000000000000ff"; the buffer holds 16 digits and the
    // terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits()));
    return text;
}

// ---- the schedule file

ScheduleFileNotifications::ScheduleFileNotifications(std::string reason) : reason_(std::move(reason)) {}

void ScheduleFileNotifications::SayUnavailable() {
    if (said_)
        return;
    said_ = true;
    Log::Info("Reminders unavailable (" + reason_ + "); their schedule is kept in " +
              ReminderStore::File().filename().string());
}

void ScheduleFileNotifications::CancelAll() {
    SayUnavailable();
    // Writes an empty list instead of deleting the file.
    ReminderStore::Write({});
}

void ScheduleFileNotifications::RegisterChannel(const NotificationChannel& /*channel*/) {
    SayUnavailable();
}

int ScheduleFileNotifications::Send(const Notification& notification, std::string_view channelId) {
    SayUnavailable();
    std::vector<ReminderStore::Entry> entries = ReminderStore::Read();
    // The final 0 marks the entry as not shown yet.
    entries.push_back(
        {ReminderStore::NewKey(), std::string(channelId), notification.title, notification.fireTime, 0});
    ReminderStore::Write(entries);
    // Counts from 1 for each back end object and is not stored; in the file an entry is known by
    // its key.
    return nextId_++;
}

}  // namespace engine
