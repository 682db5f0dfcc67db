#pragma once
/// Run-time flags shared by the menus, rewards and services; all false at launch, never persisted.

namespace game {

class GlobalData {
public:
    static inline bool startGame = false;    ///< the main menu has started at least once this launch
    static inline bool dailyReward = false;  ///< a daily reward is waiting to be collected
    static inline bool showAds = false;      ///< an advert is on screen
};

}  // namespace game
