// The distance pass's level table: any file reads to fifty rows whose ids are their places and whose reward
// kinds are known, or is refused with a line.

#include <cstdint>

#include "engine/platform/Log.h"
#include "fuzz/FuzzFile.h"
#include "game/core/PassRewardList_Excel.h"
#include "game/core/TypeReward.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    const auto file = fuzz::WriteInput("pass.json", data, size);
    game::PassRewardList_Excel table;
    game::PassRewardList_Excel::Read(file.string(), table);
    if (table.passReward_list.size() < static_cast<size_t>(game::PassRewardList_Excel::kLevels))
        fuzz::Broken("fewer rows than the panel shows");
    for (size_t i = 0; i < table.passReward_list.size(); ++i) {
        const game::PassReward_Excel& row = table.passReward_list[i];
        if (row.id != static_cast<int>(i))
            fuzz::Broken("a row out of its place");
        if (!game::TypeRewardFromName(row.typeFree) || !game::TypeRewardFromName(row.typePass))
            fuzz::Broken("a reward of no known kind");
    }
    return 0;
}
