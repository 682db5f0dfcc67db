// The preference store's file: any content loads (or counts as empty) and answers for its keys.

#include <cstdint>

#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::Log::SetQuiet(true);
        engine::Storage::SetDataFolder(fuzz::Folder());
        return true;
    }();
    (void)ready;
    fuzz::WriteInput("prefs.json", data, size);
    engine::Prefs::Reload();
    if (engine::Prefs::HasKey("Save"))
        (void)engine::Prefs::GetString("Save");
    (void)engine::Prefs::GetString("missing", "fallback");
    return 0;
}
