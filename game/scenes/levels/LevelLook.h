#pragma once
/// The look of a level for the renderer: the map's theme (sky, fog, light, road colours).

#include "engine/core/Component.h"
#include "game/scenes/content/MapTheme.h"

namespace game {

class LevelLook : public engine::Component {
public:
    int map = 0;
    MapTheme theme;
};

}  // namespace game
