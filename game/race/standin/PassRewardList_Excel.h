#pragma once
/// Local stand-in for the pass level table until the pass brings its own: only the distance of each row,
/// which is all the task collector reads.

#include <vector>

namespace game::standin {

struct PassReward_Excel {
    int distance = 0;  ///< total distance at which the level is reached
};

struct PassRewardList_Excel {
    std::vector<PassReward_Excel> passReward_list;
};

}  // namespace game::standin
