#pragma once
/// The distance pass's level table (assets/pass.json): one row per level, in level order, read by the pass
/// panel and by the task collector (task 7 counts the rows whose distance is reached).

#include <string>
#include <vector>

namespace game {

struct PassReward_Excel {
    int id = 0;                      ///< level number from 0, equal to the row's index
    int free = 0;                    ///< free-track amount: coins, a map index or a car id, by `typeFree`
    int pass = 0;                    ///< pass-track amount, by `typePass`
    int distance = 0;                ///< total distance (m) at which the level is reached
    std::string typeFree = "coint";  ///< a TypeReward name: "coint", "map", "car" or "skin"
    std::string typePass = "coint";
};

struct PassRewardList_Excel {
    static constexpr int kLevels = 50;  ///< levels the panel shows
    std::vector<PassReward_Excel> passReward_list;

    /// Reads a table file. Rows are kept up to the first bad one; a table shorter than kLevels is filled with
    /// levels that cannot be reached, so that the panel can always index 50 rows. Logs a line naming the file
    /// on any trouble; false when the file was not a full, good table.
    static bool Read(const std::string& path, PassRewardList_Excel& out);
    /// The game's table, read from the asset folder on first use.
    static const PassRewardList_Excel& Table();
};

}  // namespace game
