#pragma once
/// The seven-day ladder of coin rewards. At most one day waits at a time; collecting it starts a 24-hour
/// countdown ("ITimerReward", once a second, on the clock service), at whose end the next day waits. Days are
/// never lost: however long the player stays away, only the next day waits. After day 7 the ladder starts
/// again at day 1.
///
/// It sits on an object that stays active while the menu runs, so the countdown ticks whichever panel is
/// open; its cells live on the daily-reward panel.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/platform/DateTime.h"
#include "game/core/Initialization.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class DailyRewards : public engine::Component, public Initialization {
public:
    static constexpr int kDays = 7;
    /// Coins of day 1 to day 7.
    static constexpr std::array<int, kDays> kReward{5000, 15000, 25000, 35000, 50000, 75000, 100000};

    // ---- editor references
    std::array<engine::Text*, kDays> state_t{};  ///< the day's state, or the countdown on the next day
    engine::Text* timer_t = nullptr;             ///< the countdown; its parent is the countdown display
    engine::GameObject* panelCountTakeReward = nullptr;  ///< badge shown while a reward waits
    std::array<engine::Image*, kDays> panel{};           ///< the day cells' backgrounds
    std::array<engine::GameObject*, kDays> received{};   ///< optional: a mark shown on a collected day
    /// Sprites of a collected, waiting and not yet available day: [0] days 1-4, [1] days 5-6, [2] day 7.
    std::array<std::string, 3> add, take, noTake;

    DailyRewards();  ///< relabels the cells on every `newLanguage` while enabled

    /// A waiting reward raises the flag and stops there; otherwise the countdown runs from `dateTimeReward`.
    void Init() override;
    /// The collect control of day `n` (0 to 6): pays a waiting day once and starts the next countdown.
    void AddReward(int n);
    /// One tick of the countdown: writes the time left, or opens the next day when under a second is left.
    /// True when the day opened (the countdown is over).
    bool TimerReward();

    /// The first day not yet collected in this cycle (kept in `dayReward`), or -1 when all seven are.
    int CheckAddReward();
    /// Redraws the seven cells and the badge.
    void CheckReward();

    int dayReward() const { return dayReward_; }
    const engine::DateTime& timer() const { return timer_; }

private:
    engine::Routine ITimerReward();
    void StartTimer();
    void ShowTimer(bool visible);
    /// Relabels the cells; the next day's cell keeps showing the countdown.
    void NewLanguage();
    void ShowTimeLeft(const engine::TimeSpan& remaining);

    engine::DateTime timer_;  // when the next day opens
    int dayReward_ = 0;       // the next day to open, where the countdown shows
};

}  // namespace game
