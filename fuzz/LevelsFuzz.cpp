// The level tables (the maps' looks): any file, read as a table of the four maps or as one map's own file,
// gives usable themes, falling back to the built-in ones where it says nothing usable.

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
    // The same file as one map's own theme file (assets/maps/*.json).
    game::MapTheme single;
    game::ReadMapTheme(file, single);
    if (single.map < 0 || !std::isfinite(single.fogStart) || !std::isfinite(single.fogEnd))
        fuzz::Broken("a single theme with a bad map or fog");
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
