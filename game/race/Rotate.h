#pragma once
/// Spins its object about its own z axis.

#include "engine/core/Component.h"

namespace game {

class Rotate : public engine::Component {
public:
    float rotateZSpeed = 100.0f;  ///< degrees per second

    void Update() override;
};

}  // namespace game
