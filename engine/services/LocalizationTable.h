#pragma once
/// The localisation table: texts by key for each language, read from a resource of the asset folder.
///
///     LocalizationTable::LoadResource("Localization");   // assets/Localization.json
///     LocalizationTable::SetLanguage("Russian");
///     label.text = LocalizationTable::Get("UI_Get");
///
/// Resource format: { "keys": { "UI_Get": { "English": "Get", "Russian": "Получить" }, ... } }.
/// A key without a text in the current language reads as the key itself, logged once per key.

#include <string>
#include <string_view>

namespace engine {

class LocalizationTable {
public:
    /// Folder the resources are read from; defaults to the build's asset folder.
    static void SetAssetFolder(std::string folder);
    static const std::string& assetFolder();

    /// Reads `<asset folder>/<name>.json`, replacing the table. False (and a log line) when unusable.
    static bool LoadResource(std::string_view name);
    /// Reads the table from JSON text; `source` names it in log lines.
    static bool LoadText(std::string_view json, std::string_view source);
    /// Empties the table and forgets which missing keys were logged (tests).
    static void Clear();

    /// Current language, "English" at start.
    static const std::string& language();
    static void SetLanguage(std::string_view language);

    /// The text of `key` in the current language, or the key itself when there is none.
    static std::string Get(std::string_view key);
    static bool Has(std::string_view key);
    static size_t keyCount();
};

}  // namespace engine
