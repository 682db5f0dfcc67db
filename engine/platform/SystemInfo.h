#pragma once

#include <optional>
#include <string>

namespace engine {

/// Queries about the machine, with overrides for tests (--system-language, --system-memory).
class SystemInfo {
public:
    /// The English name of the system language ("English", "Russian", ...) from LC_ALL, LC_MESSAGES or LANG;
    /// "Unknown" when none names a language.
    static std::string SystemLanguage();
    /// Total system memory in megabytes.
    static int SystemMemorySizeMb();
    /// The machine's product name, else "PC".
    static std::string DeviceModel();
    /// Kernel name and release, then the distribution ("Linux 6.1.0 Debian GNU/Linux 12 (bookworm)").
    static std::string OperatingSystem();
    /// The project version, "0.1.0".
    static std::string ApplicationVersion();
    /// Replaces the language answer; nullopt returns to the system's.
    static void OverrideLanguage(std::optional<std::string> name);
    /// Replaces the memory answer; nullopt returns to the system's.
    static void OverrideMemoryMb(std::optional<int> mb);
};

}  // namespace engine
