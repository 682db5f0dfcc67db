#pragma once
/// The game's icon set drawn with vector primitives: coin, car, map_pin, gift, list, trophy, gear, play,
/// lock, check, back, pause, camera, close, star, steering_wheel, joystick, arrow_left/right/up/down,
/// phone_tilt, music, speaker. Each draws into a square in the image's colour (the coin keeps its gold).

#include <string_view>
#include <vector>

#include "engine/ui/Sprite.h"

namespace engine {

class VectorIcons {
public:
    /// The drawing function of an icon name ("coin"), or nullptr.
    static Sprite::IconFn Find(std::string_view name);
    static const std::vector<std::string_view>& Names();
};

}  // namespace engine
