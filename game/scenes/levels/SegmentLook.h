#pragma once
/// On each road segment, for the renderer: the map and the seed that varies its roadside.

#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class SegmentLook : public engine::Component {
public:
    int map = 0;
    std::uint32_t seed = 0;
};

}  // namespace game
