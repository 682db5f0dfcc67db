#pragma once

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

/// The persistent data folder and whole-file text access. Failures are returned, not logged.
class Storage {
public:
    /// --data-dir, else $XDG_DATA_HOME/rushlane, else ~/.local/share/rushlane; created on first use.
    static std::filesystem::path DataFolder();
    /// Uses `dir` from now on, creating it if missing (one log line if that fails).
    static void SetDataFolder(const std::filesystem::path& dir);
    /// DataFolder() as text without a trailing slash.
    static std::string PersistentDataPath();
    /// Reads the whole file; false if it is missing, unreadable, not a regular file (a FIFO, a device, a
    /// folder: never waited on) or longer than `maxBytes`. `out` is untouched on failure.
    static bool ReadText(const std::filesystem::path& file, std::string& out,
                         std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
    /// Opens `file` for appending (created if missing) only when it is a regular file, without ever
    /// blocking on a FIFO; -1 otherwise. The caller owns the descriptor.
    static int OpenRegularForAppend(const std::filesystem::path& file);
    /// Removes temporary files that a write killed half-way left in `dir` ("NAME.tmp-PID-N" of a process
    /// that is no longer running); returns how many went.
    static int RemoveStaleTemporaries(const std::filesystem::path& dir);
    /// Replaces the file whole: a temporary file in the same folder is written, synced and renamed over the
    /// target. False on any failure, and then the old file is untouched and the temporary file removed.
    static bool WriteTextAtomic(const std::filesystem::path& file, std::string_view text);
    static bool Exists(const std::filesystem::path& file);
};

}  // namespace engine
