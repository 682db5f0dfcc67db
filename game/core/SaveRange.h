#pragma once
/// The ranges of the record's values. A stored copy may hold anything a hand or a damaged disk put there;
/// loading brings every value into its range so that no part ever sees a setting it cannot show, a total
/// below zero, or a car stat that is not a number.

#include <string>

#include "game/core/Save_json.h"

namespace game {

/// Every volume level, from silence to the mix's full level.
constexpr float kVolumeMinDb = -80.0f;
constexpr float kVolumeMaxDb = 0.0f;
/// A car stat, on the catalogue's scale.
constexpr float kStatMin = 0.0f;
constexpr float kStatMax = 100.0f;
/// Upgrade levels bought on one stat.
constexpr int kUpgradeLevels = 4;
/// Longer than any date-time text the timers write ("12/31/9999 11:59:59 PM" has 22 characters).
constexpr size_t kMaxDateTimeText = 64;

class SaveRange {
public:
    /// Brings `save` into range in place and returns what was changed as "field (why)" items joined by ", "
    /// ("" when nothing was). Settings out of range take their first-launch value (language and graphics
    /// from the device), totals and the balance stop at 0, a stat that is missing (NaN), outside 0..100 or
    /// not finite takes the catalogue's value for the car's upgrade level (clamped when the catalogue has
    /// no such car), and an over-long date text becomes "" (now).
    static std::string Apply(Save_json& save);
};

}  // namespace game
