/*
 * Holds one process-wide set of texts and looks them up by key and current language. LoadResource
 * builds a path from the folder and hands the file's contents to LoadText, which swaps in the new
 * texts only once the JSON has the right shape. Get and Has read the same shared state, so a
 * language change takes effect at the next lookup without a reload.
 */
#include "engine/services/LocalizationTable.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/Assert.h"
#include "engine/platform/Log.h"
#include "engine/platform/Storage.h"

#ifndef RUSHLANE_ASSET_DIR
#define RUSHLANE_ASSET_DIR "assets"
#endif

namespace engine {

namespace {
// Far more than every key in both languages; anything larger is not a table of ours.
constexpr std::size_t kMaxTableBytes = 16u << 20;
}  // namespace

namespace {

struct Table {
    std::string folder = RUSHLANE_ASSET_DIR;
    std::string language = "English";
    // key -> language -> text
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> texts;
    std::set<std::string, std::less<>> loggedMissing;
};

// Built on first use, so a call from another file's static initialiser still finds a constructed
// table.
Table& table() {
    static Table t;
    return t;
}

}  // namespace

void LocalizationTable::SetAssetFolder(std::string folder) {
    table().folder = std::move(folder);
}
const std::string& LocalizationTable::assetFolder() {
    return table().folder;
}

bool LocalizationTable::LoadResource(std::string_view name) {
    const std::string path = table().folder + "/" + std::string(name) + ".json";
    std::string text;
    RL_CHECK_V(Storage::ReadText(path, text, kMaxTableBytes), false, "Localization: cannot read " + path);
    return LoadText(text, path);
}

bool LocalizationTable::LoadText(std::string_view json, std::string_view source) {
    const auto j = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    // An unparsable document is no object either, so find runs only on an object, and the check
    // below stops before it dereferences an end iterator.
    const auto keys = j.is_object() ? j.find("keys") : j.end();
    RL_CHECK_V(!j.is_discarded() && j.is_object() && keys != j.end() && keys->is_object(), false,
               "Localization: " + std::string(source) + " is not a table of keys");
    Table& t = table();
    // Cleared only after the check, so a rejected document leaves the previous texts in place.
    t.texts.clear();
    // Counts both kinds of bad entry: {"A": 5, "B": {"English": "x", "Russian": null}} gives 2,
    // and B keeps its English text.
    int skipped = 0;
    for (const auto& [key, languages] : keys->items()) {
        if (!languages.is_object()) {
            ++skipped;
            continue;
        }
        std::map<std::string, std::string, std::less<>> entry;
        for (const auto& [language, text] : languages.items()) {
            if (text.is_string())
                entry[language] = text.get<std::string>();
            else
                ++skipped;
        }
        // A key left without a single text is not stored, so keyCount leaves it out.
        if (!entry.empty())
            t.texts[key] = std::move(entry);
    }
    if (skipped > 0)
        Log::Warning("Localization: " + std::string(source) + ": " + std::to_string(skipped) +
                     " entries are not texts and were skipped");
    return true;
}

// The asset folder is kept; only texts, logged keys and language go back to their start values.
void LocalizationTable::Clear() {
    table().texts.clear();
    table().loggedMissing.clear();
    table().language = "English";
}

const std::string& LocalizationTable::language() {
    return table().language;
}
void LocalizationTable::SetLanguage(std::string_view language) {
    table().language = std::string(language);
}

std::string LocalizationTable::Get(std::string_view key) {
    Table& t = table();
    if (const auto entry = t.texts.find(key); entry != t.texts.end())
        if (const auto text = entry->second.find(t.language); text != entry->second.end())
            return text->second;
    // The set holds keys without their language, so a key logged under one language stays quiet
    // under the next.
    if (t.loggedMissing.insert(std::string(key)).second)
        Log::Warning("Localization: no " + t.language + " text for key " + std::string(key));
    return std::string(key);
}

// Unlike Get, a miss here is not logged. A key with only an English text gives false while the
// language is Russian.
bool LocalizationTable::Has(std::string_view key) {
    const Table& t = table();
    const auto entry = t.texts.find(key);
    return entry != t.texts.end() && entry->second.count(t.language) > 0;
}

size_t LocalizationTable::keyCount() {
    return table().texts.size();
}

}  // namespace engine
