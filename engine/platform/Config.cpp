/*
 * Answers settings by key from three layers, the nearest first: values set in the program, then
 * environment variables, then one JSON file. Load picks the file and replaces the whole file
 * layer, while the environment is looked up afresh on each Get. The file and set layers share one
 * state whose mutex every access takes.
 */
#include "engine/platform/Config.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {

struct ConfigState {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> file;  // from the configuration file
    std::map<std::string, std::string, std::less<>> set;   // set by tests, above everything
};

ConfigState& State() {
    static ConfigState state;
    return state;
}

// "site.url" -> "RUSHLANE_SITE_URL"
std::string EnvName(std::string_view key) {
    std::string name = "RUSHLANE_";
    for (char c : key) {
        // The character functions are undefined for negative char values, so each byte goes
        // through unsigned char. Different keys may share a variable: "site.url" and "site-url"
        // both become RUSHLANE_SITE_URL.
        unsigned char u = static_cast<unsigned char>(c);
        name += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
    }
    return name;
}

// Reads a flat JSON object; numbers and booleans are kept as their JSON text ("587", "true").
bool ReadFile(const std::filesystem::path& file, std::map<std::string, std::string, std::less<>>& out) {
    std::string text;
    constexpr std::size_t kMaxConfigBytes = 1u << 20;
    if (!Storage::ReadText(file, text, kMaxConfigBytes)) {
        Log::Warning("Configuration unreadable, none loaded: " + file.string());
        return false;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // check turns into a warning.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("Configuration is not a JSON object, none loaded: " + file.string());
        return false;
    }
    // Entries holding null, an array or a nested object are skipped without a word, and the rest
    // still load.
    for (auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            out[key] = value.dump();
        }
    }
    return true;
}

}  // namespace

void Config::Load(const std::optional<std::filesystem::path>& explicitFile,
                  const std::filesystem::path& assetDir) {
    std::filesystem::path file;
    if (explicitFile) {
        // An explicit file has no fallback: if it is missing or malformed, neither the user's file
        // nor the bundled one is tried.
        file = *explicitFile;
    } else {
        const std::filesystem::path user = UserFile();
        file = Storage::Exists(user) ? user : assetDir / "config.json";
    }
    // Filled before the lock is taken, so file reading and logging never hold up a Get. A failed
    // load still stores this map, empty, and so drops what an earlier load had read.
    std::map<std::string, std::string, std::less<>> values;
    if (!Storage::Exists(file)) {
        Log::Warning("No configuration file at " + file.string() + "; outside services stay off");
    } else if (ReadFile(file, values)) {
        Log::Info("Configuration read from " + file.string());
    } else {
        values.clear();
    }
    ConfigState& state = State();
    std::lock_guard lock(state.mutex);
    state.file = std::move(values);
}

std::filesystem::path Config::UserFile() {
    // Only an absolute XDG value counts, as the base directory rules ask.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg == '/')
        return std::filesystem::path(xdg) / "rushlane" / "config.json";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return std::filesystem::path(home) / ".config" / "rushlane" / "config.json";
    // Neither variable holds an absolute path, so there is no user file to name.
    return {};
}

std::optional<std::string> Config::Get(std::string_view key) {
    ConfigState& state = State();
    std::string value;
    {
        std::lock_guard lock(state.mutex);
        // The first layer that has the key wins even when its value is empty, so setting "" hides
        // the environment and the file and makes Get return nullopt.
        if (auto it = state.set.find(key); it != state.set.end()) {
            value = it->second;
        } else if (const char* env = std::getenv(EnvName(key).c_str())) {
            value = env;
        } else if (auto f = state.file.find(key); f != state.file.end()) {
            value = f->second;
        }
    }
    if (value.empty())
        return std::nullopt;
    return value;
}

void Config::Set(std::string_view key, std::string value) {
    ConfigState& state = State();
    std::lock_guard lock(state.mutex);
    state.set[std::string(key)] = std::move(value);
}

void Config::Clear() {
    ConfigState& state = State();
    std::lock_guard lock(state.mutex);
    // Environment variables are not touched, so Get can still find a key after this.
    state.file.clear();
    state.set.clear();
}

bool Config::IsSecret(std::string_view key) {
    std::string lower;
    for (char c : key) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view word : {"password", "secret", "token", "key"}) {
        // A match anywhere in the lowered key is enough: "mail.Password" counts, and so does
        // "keyboard".
        if (lower.find(word) != std::string::npos)
            return true;
    }
    return false;
}

}  // namespace engine
