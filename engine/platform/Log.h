#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

/// The kind of a logged message, passed to hooks.
enum class LogType { Error, Assert, Warning, Log, Exception };

/// The game's log: every line goes to stderr (unless quiet) and to the log file once one is open.
class Log {
public:
    /// A plain information line.
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    /// An error line; hooks receive a stack trace of the caller.
    static void Error(std::string_view message);
    /// Logs a line of any kind.
    static void Write(LogType type, std::string_view message);
    /// Logs `message` as information the first time `key` is seen, and never again.
    static void InfoOnce(std::string_view key, std::string_view message);

    /// Receives each message logged on the main thread; a hook that logs does not reach the hooks again.
    using Hook = std::function<void(std::string_view message, std::string_view stackTrace, LogType type)>;
    /// Adds a hook; returns its id for RemoveHook.
    static int AddHook(Hook hook);
    static void RemoveHook(int id);

    /// Also appends every line to this file (log.txt in the data folder), each after the local date and time;
    /// an empty path closes it. Once the file holds the limit's bytes it becomes log.old.txt (replacing the
    /// one before) and a new log.txt starts, at opening too.
    static void OpenFile(const std::filesystem::path& file);
    static constexpr std::uintmax_t kDefaultMaxFileBytes = 1u << 20;
    /// The file's limit (tests); 0 restores the default of 1 MB.
    static void SetMaxFileBytes(std::uintmax_t bytes);
    /// Stops (or restores) the stderr copy; tests use it.
    static void SetQuiet(bool quiet);
};

}  // namespace engine
