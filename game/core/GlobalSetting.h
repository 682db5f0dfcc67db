#pragma once
/// Launch settings in force before anything else runs, and on the very first launch the defaults that depend
/// on the device (language, graphics level) plus the touch controls and the near camera.

#include <string>

#include "engine/core/Component.h"
#include "game/core/Initialization.h"

namespace game {

class GlobalSetting : public engine::Component, public Initialization {
public:
    /// Mixer group of the sound effects, handed to the vehicle package (editor data).
    std::string soundMixer = "Sound";

    void Init() override;

    /// Memory thresholds of the first-launch graphics level.
    static constexpr int kHighGraphicsMb = 3000;
    static constexpr int kMediumGraphicsMb = 2000;
};

}  // namespace game
