#pragma once
/// Every volume slider: its range, from silence (-80 dB) to the mix's full level (0 dB), and what a change of
/// it does (the level in dB goes to the record and to the mixer unchanged).

#include "engine/audio/AudioMixer.h"
#include "engine/ui/Slider.h"
#include "game/core/SaveRange.h"

namespace game {

inline void SetVolumeRange(engine::Slider& slider) {
    slider.minValue = kVolumeMinDb;
    slider.maxValue = kVolumeMaxDb;
    slider.wholeNumbers = false;
}

/// Stores the slider's value in `stored` and sets the mixer's `parameter` to it.
inline void ApplyVolume(const engine::Slider* slider, float& stored, engine::AudioMixer* mixer,
                        const char* parameter) {
    if (!slider)
        return;
    stored = slider->value();
    if (mixer)
        mixer->SetFloat(parameter, stored);
}

}  // namespace game
