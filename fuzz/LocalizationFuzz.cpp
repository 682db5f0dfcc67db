// The localisation table: any content loads or is refused, and every lookup answers in both languages.

#include <cstdint>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/services/LocalizationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    engine::LocalizationTable::Clear();
    engine::LocalizationTable::LoadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz");
    for (const char* language : {"English", "Russian", "German"}) {
        engine::LocalizationTable::SetLanguage(language);
        for (const char* key : {"UI_Get", "UI_Received", "Quest_0", "", "missing"}) {
            (void)engine::LocalizationTable::Has(key);
            (void)engine::LocalizationTable::Get(key);
        }
    }
    return 0;
}
