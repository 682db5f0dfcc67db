#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The preference store: key -> text, kept in prefs.json in the data folder as one JSON object whose members
/// are all strings, in the order the keys were first set, e.g. {"Save": "{...}", "volume": "0.5"}.
/// It follows the current data folder: a change of folder reads that folder's file.
class Prefs {
public:
    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    /// Sets the value and rewrites prefs.json atomically at once.
    static void SetString(std::string_view key, std::string_view value);
    /// Removes the key and rewrites prefs.json at once.
    static void DeleteKey(std::string_view key);
    /// (Re)reads prefs.json; an unreadable or non-JSON file, or a non-text value, counts as absent (one log
    /// line).
    static void Reload();
    /// Whether the last SetString or DeleteKey could not reach disk (the value is kept in memory).
    static bool LastWriteFailed();
};

}  // namespace engine
