/*
 * Turns a value and its maximum into a fill share and hands it to the bar.
 */
#include "game/core/SliderImage.h"

#include <algorithm>
#include <cmath>

namespace game {

void SliderImage::NewValue(float value, float max) {
    const float fill = value / max;
    // 0 / 0 gives NaN, which clamp would let through, so it counts as empty; 5 / 0 gives infinity
    // and a full bar.
    fillAmount_ = std::isnan(fill) ? 0.0f : std::clamp(fill, 0.0f, 1.0f);
    if (onFill)
        onFill(fillAmount_);
}

}  // namespace game
