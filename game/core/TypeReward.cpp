/*
 * Maps reward kinds to their text and back through one table indexed by the enumerator's value.
 * The text is matched exactly, so respelling an entry here breaks the lookup of data that uses it.
 */
#include "game/core/TypeReward.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, 4> kNames = {"coint", "map", "car", "skin"};
}

std::string_view TypeRewardName(TypeReward type) {
    const int value = static_cast<int>(type);
    if (value < 0 || value >= static_cast<int>(kNames.size()))
        return {};
    return kNames[static_cast<size_t>(value)];
}

std::optional<TypeReward> TypeRewardFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<TypeReward>(i);
    return std::nullopt;
}

}  // namespace game
