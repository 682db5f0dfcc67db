// The tasks' table: any file reads to eight rows of four levels (bad rows become ones that can never be
// collected), or is refused with a line.

#include <cstdint>

#include "engine/platform/Log.h"
#include "fuzz/FuzzFile.h"
#include "game/core/TaskList_Excel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    const auto file = fuzz::WriteInput("tasks.json", data, size);
    game::TaskList_Excel table;
    game::TaskList_Excel::Read(file.string(), table);
    for (const game::TaskRow_Excel& row : table.task)
        for (int level = 0; level < game::TaskRow_Excel::kLevels; ++level)
            if (row.reward[static_cast<size_t>(level)] < 0 || row.targetCount[static_cast<size_t>(level)] < 0)
                fuzz::Broken("a negative reward or target");
    return 0;
}
