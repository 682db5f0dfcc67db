/*
 * Keeps key-to-text settings in memory and mirrors them to a JSON file in the data folder. One
 * shared PrefsState holds the values and the folder they were read from. Lookups and changes take
 * its mutex and get the state through Current, which reads the file again when Storage reports
 * another folder. A change then goes through Flush, which rewrites the whole file before the call
 * returns.
 */
#include "engine/platform/Prefs.h"

#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

namespace engine {
namespace {

struct PrefsState {
    // Recursive because LoadFrom and Flush log while it is held, and a log hook may call back into
    // Prefs on the same thread.
    std::recursive_mutex mutex;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    std::optional<std::filesystem::path> loadedFrom;  // the data folder whose file `values` came from
    bool lastWriteFailed = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::filesystem::path PrefsFile(const std::filesystem::path& folder) {
    return folder / "prefs.json";
}

void LoadFrom(PrefsState& state, const std::filesystem::path& folder) {
    // Both are set before anything can fail, so the previous folder's keys do not show through and
    // Current does not retry a missing or bad file on each call.
    state.values = nlohmann::ordered_json::object();
    state.loadedFrom = folder;
    std::filesystem::path file = PrefsFile(folder);
    if (!Storage::Exists(file))
        return;
    std::string text;
    // Far more than the record and a few settings need; a store beyond it is not ours.
    constexpr std::size_t kMaxPrefsBytes = 8u << 20;
    if (!Storage::ReadText(file, text, kMaxPrefsBytes)) {
        Log::Warning("Preferences unreadable, starting empty: " + file.string());
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value, which the next test
    // catches together with arrays and bare values.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning("Preferences are not a JSON object, starting empty: " + file.string());
        return;
    }
    int dropped = 0;
    for (auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            state.values[key] = value;
        } else {
            ++dropped;
        }
    }
    if (dropped > 0)
        Log::Warning("Preferences: ignored " + std::to_string(dropped) + " non-text value(s)");
}

// Reads the current data folder's file when the folder changed since the last read.
PrefsState& Current() {
    PrefsState& state = State();
    std::filesystem::path folder = Storage::DataFolder();
    if (!state.loadedFrom || *state.loadedFrom != folder)
        LoadFrom(state, folder);
    return state;
}

void Flush(PrefsState& state) {
    // Needs loadedFrom to be set, so callers go through Current first.
    std::filesystem::path file = PrefsFile(*state.loadedFrom);
    state.lastWriteFailed = !Storage::WriteTextAtomic(file, state.values.dump(2) + "\n");
    if (state.lastWriteFailed)
        Log::InfoOnce("prefs-write:" + file.string(), "Cannot write " + file.string());
}

}  // namespace

bool Prefs::HasKey(std::string_view key) {
    std::lock_guard lock(State().mutex);
    return Current().values.contains(key);
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    std::lock_guard lock(State().mutex);
    PrefsState& state = Current();
    auto it = state.values.find(key);
    if (it == state.values.end())
        return std::string(fallback);
    return it->get<std::string>();
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(State().mutex);
    PrefsState& state = Current();
    state.values[std::string(key)] = std::string(value);
    Flush(state);
}

void Prefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(State().mutex);
    PrefsState& state = Current();
    // An absent key causes no write and leaves lastWriteFailed as it was.
    if (!state.values.contains(key))
        return;
    state.values.erase(std::string(key));
    Flush(state);
}

void Prefs::Reload() {
    std::lock_guard lock(State().mutex);
    // Skips Current's folder comparison, so edits made to the same file from outside are picked
    // up.
    LoadFrom(State(), Storage::DataFolder());
}

bool Prefs::LastWriteFailed() {
    std::lock_guard lock(State().mutex);
    return State().lastWriteFailed;
}

}  // namespace engine
