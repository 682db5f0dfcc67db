#pragma once
/// Keeps the record `Save::save` in its two stores: the preference "Save" and the file <data
/// folder>/Save.json. Loads once at launch (the copy with more distance driven wins, ties to the preference)
/// and writes both on each of twelve bus events while enabled, and once more when the application quits if
/// the record changed since the last write (the settings screen changes it without a trigger). Sits on the
/// persistent object.

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"
#include "game/core/Save_json.h"
#include "game/core/TypeReward.h"

namespace game {

class Save : public engine::Component, public Initialization {
public:
    /// The current record; every part reads and changes it in place.
    static inline Save_json save;

    /// Loads the record from both stores and keeps the more advanced copy.
    void Init() override;
    Save();  ///< SaveGame listens to the twelve write triggers while enabled

    /// Writes the record to the preference, then to the file (atomically). The overloads only fit bus events.
    void SaveGame();
    void SaveGame(int);
    void SaveGame(int, int);
    void SaveGame(bool, int, TypeReward, int);
    /// Writes the record when it differs from what this component last wrote or loaded; nothing before the
    /// load.
    void OnApplicationQuit() override;

    /// Loads as Init does, without a component (tools, tests).
    static void Load();
    /// Writes as SaveGame does.
    static void Write();
    /// <persistent data folder>/Save.json
    static std::string FilePath();
    /// Preference key of the record.
    static constexpr const char* kPrefKey = "Save";

private:
    std::optional<std::string> stored_;  // the record's text as last loaded or written by this component

    template <auto*... Slots>
    void ListenToWrites();
};

}  // namespace game
