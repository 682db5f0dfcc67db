// The level table (the four maps' looks): any file reads to four usable themes, falling back to the
// built-in ones where it says nothing usable.

#include <array>
#include <cmath>
#include <cstdint>

#include "engine/platform/Log.h"
#include "fuzz/FuzzFile.h"
#include "game/scenes/content/MapTheme.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    const auto file = fuzz::WriteInput("levels.json", data, size);
    std::array<game::MapTheme, game::MapTheme::kMapCount> themes;
    game::ReadMapThemes(file, themes);
    for (int m = 0; m < game::MapTheme::kMapCount; ++m) {
        const game::MapTheme& t = themes[static_cast<size_t>(m)];
        if (t.map != m)
            fuzz::Broken("a theme in the wrong place");
        for (float c : {t.skyTop.r, t.skyTop.g, t.skyTop.b, t.skyTop.a})
            if (!std::isfinite(c))
                fuzz::Broken("a colour not finite");
    }
    return 0;
}
