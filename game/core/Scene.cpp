/*
 * Converts scenes to and from their text through one name table. The table's index is the
 * enumerator's value, so its order has to match the enumeration.
 */
#include "game/core/Scene.h"

#include <array>

namespace game {

namespace {
constexpr std::array<std::string_view, 8> kNames = {"not",  "start", "load", "mainMenu",
                                                    "lv_0", "lv_1",  "lv_2", "lv_3"};
}

std::string_view SceneName(Scene scene) {
    const int value = static_cast<int>(scene);
    // Compared as a signed int so that a negative value is refused before the cast to size_t,
    // where it would become a huge index.
    if (value < 0 || value >= static_cast<int>(kNames.size()))
        return {};
    return kNames[static_cast<size_t>(value)];
}

std::optional<Scene> SceneFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name)
            return static_cast<Scene>(i);
    return std::nullopt;
}

std::optional<Scene> SceneFromValue(int value) {
    if (value < 0 || value >= static_cast<int>(kNames.size()))
        return std::nullopt;
    return static_cast<Scene>(value);
}

}  // namespace game
