// The garage's paint rule and the clear-coat body material.

#include <cmath>

#include "game/scenes/content/Content.h"

namespace game {

glm::vec4 PaintColor(float hue) {
    // HSV to RGB with saturation 1 and value 0.4: one channel at 0.4, one at 0, one ramping between.
    constexpr float kValue = 0.4f;
    float h = hue - std::floor(hue);
    if (!std::isfinite(h))
        h = 0.0f;
    const float sector = h * 6.0f;
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float rise = kValue * f, fall = kValue * (1.0f - f);
    switch (i) {
        case 0:
            return {kValue, rise, 0.0f, 1.0f};
        case 1:
            return {fall, kValue, 0.0f, 1.0f};
        case 2:
            return {0.0f, kValue, rise, 1.0f};
        case 3:
            return {0.0f, fall, kValue, 1.0f};
        case 4:
            return {rise, 0.0f, kValue, 1.0f};
        default:
            return {kValue, 0.0f, fall, 1.0f};
    }
}

}  // namespace game
