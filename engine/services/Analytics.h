#pragma once
/// The analytics service: logs an event by name and returns at once. Each event is one JSON line
/// {"name", "time", "session"} appended to analytics.jsonl in the data folder; past about 1 MB the file moves
/// aside to analytics.1.jsonl (replacing the one before) and a new one starts. When `analytics.url` is
/// configured the same lines are also posted there in batches (AnalyticsUpload); otherwise nothing leaves
/// the machine.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Analytics {
public:
    static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

    static void LogEvent(std::string_view name);

    /// This launch's session id: 32 hex digits drawn once.
    static const std::string& SessionId();
    /// Where the lines go (the data folder's analytics.jsonl).
    static std::filesystem::path File();
    /// The line written for `name` at `time` (ISO 8601, local) in `session`.
    static std::string Line(std::string_view name, std::string_view time, std::string_view session);

    /// Sends what the upload still holds (within a second) and stops it; called when the game quits.
    static void Shutdown();

    /// A new session id at the next event (tests).
    static void Reset();
};

}  // namespace engine
