// The configuration file: any content loads or is refused, and lookups answer.

#include <cstdint>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    const auto file = fuzz::WriteInput("config.json", data, size);
    engine::Config::Load(file, fuzz::Folder());
    for (const char* key : {"site.url", "mail.password", "probe.primary", ""}) {
        (void)engine::Config::Get(key);
        (void)engine::Config::IsSecret(key);
    }
    return 0;
}
