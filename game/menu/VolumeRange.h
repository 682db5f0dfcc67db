#pragma once
/// The range of every volume slider: from silence (-80 dB) to the mix's full level (0 dB).

#include "engine/ui/Slider.h"

namespace game {

constexpr float kVolumeMinDb = -80.0f;
constexpr float kVolumeMaxDb = 0.0f;

inline void SetVolumeRange(engine::Slider& slider) {
    slider.minValue = kVolumeMinDb;
    slider.maxValue = kVolumeMaxDb;
    slider.wholeNumbers = false;
}

}  // namespace game
