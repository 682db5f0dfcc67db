#pragma once
/// The game's scenes. An enumerator's text is the name the scene is registered and loaded by; map m's level
/// is value m + 4.

#include <optional>
#include <string_view>

namespace game {

enum class Scene : int {
    not_ = 0,  ///< no scene; its text is "not"
    start = 1,
    load = 2,
    mainMenu = 3,
    lv_0 = 4,
    lv_1 = 5,
    lv_2 = 6,
    lv_3 = 7,
};

/// "not", "start", "load", "mainMenu", "lv_0" … "lv_3"; "" for a value outside the enumeration.
std::string_view SceneName(Scene scene);
/// The scene with exactly that text (case-sensitive), if any.
std::optional<Scene> SceneFromName(std::string_view name);
/// The scene with that value, if it is one of the enumeration.
std::optional<Scene> SceneFromValue(int value);
/// The level scene of map 0..3.
inline Scene LevelOfMap(int map) {
    return static_cast<Scene>(map + 4);
}

}  // namespace game
