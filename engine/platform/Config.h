#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Outside addresses and credentials: a flat JSON object of key -> text, overridable by environment.
class Config {
public:
    /// Reads `explicitFile` (--config) if given, else the player's UserFile(), else assetDir/config.json
    /// (defaults, no credentials). A missing or malformed file: one log line, empty config.
    static void Load(const std::optional<std::filesystem::path>& explicitFile,
                     const std::filesystem::path& assetDir);
    /// $XDG_CONFIG_HOME/rushlane/config.json, else ~/.config/rushlane/config.json. Never a file beside the
    /// data folder, whose parent any program may write.
    static std::filesystem::path UserFile();
    /// The value of `key` ("site.url"): a value Set by a test first, then the environment variable
    /// RUSHLANE_SITE_URL (upper case, dots to underscores), then the file. Empty means not configured:
    /// nullopt.
    static std::optional<std::string> Get(std::string_view key);
    /// Sets a value above file and environment (tests).
    static void Set(std::string_view key, std::string value);
    /// Forgets every value.
    static void Clear();
    /// Whether the key holds a secret whose value must never be logged ("password", "secret", "token",
    /// "key").
    static bool IsSecret(std::string_view key);
};

}  // namespace engine
