#pragma once
/// The kinds of reward. The pass table names them by the enumerator's exact text.

#include <optional>
#include <string_view>

namespace game {

enum class TypeReward : int {
    coint = 0,  ///< coins; the amount is a number of coins
    map = 1,    ///< a map; the amount is the map index
    car = 2,    ///< a car; the amount is the car id
    skin = 3,   ///< granted by nothing yet
};

/// "coint", "map", "car", "skin"; "" for a value outside the enumeration.
std::string_view TypeRewardName(TypeReward type);
/// The kind with exactly that text (case-sensitive), if any.
std::optional<TypeReward> TypeRewardFromName(std::string_view name);

}  // namespace game
