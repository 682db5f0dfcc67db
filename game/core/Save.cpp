#include "game/core/Save.h"

#include <optional>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "game/core/GlobalEvent.h"
#include "game/core/SaveText.h"

namespace game {

namespace {

// Reads one stored copy; an unreadable text gives no record. One log line when the copy needed mending.
std::optional<Save_json> ReadCopy(const std::string& text, const char* store) {
    Save_json record;
    const SaveReadResult result = SaveText::Read(text, record);
    if (!result.ok)
        return std::nullopt;
    if (!result.repairs.empty())
        engine::Log::Info(std::string("Save: ") + store + " copy repaired: " + result.repairs);
    return record;
}

// Far more than any record holds (the record is a few kilobytes); a longer copy is not one of ours.
constexpr std::size_t kMaxSaveText = 1u << 20;

std::optional<Save_json> ReadPreference() {
    if (!engine::Prefs::HasKey(Save::kPrefKey))
        return std::nullopt;
    const std::string text = engine::Prefs::GetString(Save::kPrefKey);
    auto record = text.size() <= kMaxSaveText ? ReadCopy(text, "preference") : std::nullopt;
    // The file copy is guarded by "Error Load File"; an unreadable preference simply counts as absent.
    if (!record)
        engine::Log::Info("Save: preference copy unreadable, ignored");
    return record;
}

std::optional<Save_json> ReadFile() {
    const std::string path = Save::FilePath();
    if (!engine::Storage::Exists(path))
        return std::nullopt;
    std::string text;
    std::optional<Save_json> record;
    // Anything but a regular file (a FIFO, a device, a folder) is unreadable, and is never waited on.
    if (engine::Storage::ReadText(path, text, kMaxSaveText))
        record = ReadCopy(text, "file");
    if (!record)
        engine::Log::Info("Error Load File");
    return record;
}

}  // namespace

std::string Save::FilePath() {
    return engine::Storage::PersistentDataPath() + "/Save.json";
}

void Save::Load() {
    std::optional<Save_json> pref = ReadPreference();
    std::optional<Save_json> file = ReadFile();
    if (pref && (!file || pref->totalDisnace >= file->totalDisnace))
        save = std::move(*pref);
    else if (file)
        save = std::move(*file);
}

void Save::Write() {
    const std::string text = SaveText::Write(save);
    engine::Prefs::SetString(kPrefKey, text);
    if (engine::Prefs::LastWriteFailed())
        engine::Log::Info("Save: the preference store could not be written");
    if (!engine::Storage::WriteTextAtomic(FilePath(), text))
        engine::Log::Info("Error Save File");
}

void Save::Init() {
    Load();
    stored_ = SaveText::Write(save);
}

void Save::SaveGame() {
    Write();
    stored_ = SaveText::Write(save);
}
void Save::SaveGame(int) {
    SaveGame();
}
void Save::SaveGame(int, int) {
    SaveGame();
}
void Save::SaveGame(bool, int, TypeReward, int) {
    SaveGame();
}

void Save::OnApplicationQuit() {
    // Only a record this launch has loaded: quitting before the load must not put a fresh record over the
    // player's.
    if (stored_ && SaveText::Write(save) != *stored_)
        SaveGame();
}

template <auto*... Slots>
void Save::ListenToWrites() {
    (Listen<Slots, Save, &Save::SaveGame>(), ...);
}

Save::Save() {
    using E = GlobalEvent;
    ListenToWrites<&E::newCoint, &E::buyCar, &E::buyColor, &E::buyUpgrade, &E::buyMap, &E::addDailyReward,
                   &E::addPassReward, &E::addTaskReward, &E::choseControl, &E::choseCamera, &E::newLanguage,
                   &E::acceptRules>();
}

}  // namespace game
